// The upload dialog: starts the upload's thread and follows it on a tick.
#include "app/dialogs/UploadDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "app/ObjectNames.h"
#include "app/dialogs/DialogFrame.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorAccess.h"
#include "model/header_templates.h"
#include "model/record_lifecycle.h"
#include "protocol/upload_engine.h"

namespace {

using qf40::protocol::UploadReport;
using qf40::protocol::UploadStatus;

QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A port that lost its device is no silent panel: the line names the device and what got in.
QString StatusLine(const UploadReport& report, const QString& device) {
  if (!report.deviceLost) return FromUtf8(qf40::protocol::StatusText(report.status));
  return QStringLiteral("%1: %2\n面板只收到 %3/%4 格")
      .arg(FromUtf8(qf40::protocol::kDeviceLostText), device)
      .arg(report.slotsAcknowledged)
      .arg(qf40::protocol::kUploadSlots);
}

// The status line's font, looked up once and only when the dialog is first shown: families that
// are missing here cost a fallback search that start-up should not pay for.
const QFont& StatusFont() {
  static const QFont font = [] {
    QFont statusFont;
    statusFont.setFamilies({QStringLiteral("新細明體"), QStringLiteral("PMingLiU"),
                            QStringLiteral("WenQuanYi Zen Hei")});
    statusFont.setPixelSize(12);
    return statusFont;
  }();
  return font;
}

}  // namespace

namespace upload_names = app::object_names::upload;

namespace app {

UploadDialog::UploadDialog(app::UploadSource& source, qf40::protocol::Port& port,
                           qf40::protocol::Clock& clock, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), source_(source), port_(port), clock_(clock), dialogs_(dialogs) {
  setObjectName(upload_names::kDialog);
  setWindowTitle(QStringLiteral("Message"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  setModal(true);

  // Its font and size come with the first showing.
  statusLine_ = new QLabel(QStringLiteral("硬體裝置連接中..."), this);
  statusLine_->setObjectName(upload_names::kStatusLine);
  statusLine_->move(8, 8);

  // Beside the status line while it is one line; a long message takes the whole row.
  slotCount_ = new QProgressBar(this);
  slotCount_->setObjectName(upload_names::kSlotCount);
  slotCount_->setRange(0, qf40::protocol::kUploadSlots);
  slotCount_->setValue(0);
  slotCount_->setFormat(QStringLiteral("%v/%m"));
  slotCount_->setGeometry(120, 6, 142, 18);

  okButton_ = new QPushButton(QStringLiteral("OK"), this);
  okButton_->setObjectName(upload_names::kOkButton);
  okButton_->setGeometry((kClientWidth - 73) / 2, kClientHeight - 17 - 10, 73, 17);
  okButton_->hide();
  connect(okButton_, &QPushButton::clicked, this, &UploadDialog::Acknowledge);

  startTimer_ = new QTimer(this);
  startTimer_->setObjectName(upload_names::kStartTimer);
  startTimer_->setInterval(kTimerMs);
  connect(startTimer_, &QTimer::timeout, this, &UploadDialog::StartUpload);
  pollTimer_ = new QTimer(this);
  pollTimer_->setObjectName(upload_names::kPollTimer);
  pollTimer_->setInterval(kTimerMs);
  connect(pollTimer_, &QTimer::timeout, this, &UploadDialog::PollUpload);
}

UploadDialog::~UploadDialog() {
  StopWorker();
}

void UploadDialog::ShowModal() {
  app::ShowModal(*this, app::Placement::AsItIs);
}

void UploadDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!statusFontSet_) {
    statusFontSet_ = true;
    statusLine_->setFont(StatusFont());
    statusLine_->adjustSize();
    LayOutStatus();
  }
  PrepareUpload();
}

void UploadDialog::PrepareUpload() {
  const std::string_view identity = qf40::kPanelIdentity;
  std::copy_n(identity.begin(), identity_.size(), identity_.begin());
  handshakePassed_ = false;
  ShowStatus({UploadStatus::Connecting, 0, {}});
  startTimer_->start();
  pollTimer_->start();
}

// The first tick starts the upload on its own thread with the table and box values as they are
// now; the window cannot change them while this modal dialog is open.
void UploadDialog::StartUpload() {
  startTimer_->stop();
  if (worker_.joinable()) return;
  ShowStatus({UploadStatus::Connecting, 0, {}});
  device_ = source_.UploadDevice();
  progress_ = std::make_unique<qf40::protocol::UploadProgress>();
  auto engine = std::make_unique<qf40::protocol::UploadEngine>(source_.KeyTable(),
                                                               source_.UploadFrameValues());
  worker_ = std::thread([this, engine = std::move(engine)] {
    progress_->Finish(RunUpload(*engine, port_, clock_, progress_->Callbacks()));
  });
}

// Shows what the upload reports; once it has ended, keeps the panel's header in the project.
void UploadDialog::PollUpload() {
  if (!progress_) return;
  const qf40::protocol::UploadProgress::Snapshot snapshot = progress_->Read();
  if (snapshot.report.status == UploadStatus::Loading) handshakePassed_ = true;
  if (!snapshot.finished) {
    ShowStatus(snapshot.report);
    return;
  }
  if (worker_.joinable()) {
    worker_.join();
    EndUpload(snapshot.report);
  }
}

void UploadDialog::EndUpload(const UploadReport& report) {
  if (report.headerCopy) {
    // The panel's own header bytes stay in slot 63; this is not an edit of the project.
    qf40::KeyRecord header = qf40::CopyRecord(source_.KeyTable().record(qf40::kHeaderSlot));
    qf40::protocol::ApplyHandshakeAnswer(report.headerCopy->Arrived(), header);
    source_.AdoptPanelHeader(header);
    handshakePassed_ = true;
  }
  ShowStatus(report);
  // A stop question still open asks about an upload that is over and a count no longer true.
  if (askingToStop_) dialogs_.CloseQuestion(this);
  // After a failed handshake the slot timer keeps ticking, idle.
  if (handshakePassed_ || report.status == UploadStatus::Stopped) pollTimer_->stop();
  okButton_->show();
}

// Called every tick: only a changed line is set and laid out again, so an upload that waits on
// the panel costs no layout work.
void UploadDialog::ShowStatus(const UploadReport& report) {
  const QString line = StatusLine(report, device_);
  if (line != statusLine_->text()) {
    statusLine_->setText(line);
    statusLine_->adjustSize();
    LayOutStatus();
  }
  // The count stays in view beside every end, so a partial table is never hidden.
  slotCount_->setValue(report.slotsAcknowledged);
}

void UploadDialog::LayOutStatus() {
  constexpr int kMargin = 8;
  constexpr int kButtonHeight = 17;
  if (statusLine_->text().contains(QLatin1Char('\n'))) {
    slotCount_->setGeometry(kMargin, statusLine_->geometry().bottom() + 6,
                            kClientWidth - 2 * kMargin, 18);
  } else {
    slotCount_->setGeometry(120, 6, 142, 18);
  }
  const int needed = slotCount_->geometry().bottom() + 1 + 10 + kButtonHeight + 10;
  const int height = std::max(kClientHeight, needed);
  setFixedSize(kClientWidth, height);
  okButton_->move((kClientWidth - okButton_->width()) / 2, height - kButtonHeight - 10);
}

void UploadDialog::Acknowledge() {
  pollTimer_->stop();
  accept();
  okButton_->hide();
}

void UploadDialog::reject() {
  if (worker_.joinable()) {
    AskToStop();
    return;
  }
  startTimer_->stop();
  pollTimer_->stop();
  QDialog::reject();
}

void UploadDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  reject();
}

// Escape or the close box while slots go out: the panel would keep a partial table, so ask.
void UploadDialog::AskToStop() {
  if (askingToStop_) return;
  askingToStop_ = true;
  const int received = progress_->Read().report.slotsAcknowledged;
  const bool stop = dialogs_.Question(this, app::text::kQuestionTitle,
                                      QStringLiteral("停止載入? 面板只收到 %1/%2 格")
                                          .arg(received)
                                          .arg(qf40::protocol::kUploadSlots));
  askingToStop_ = false;
  // The upload may have ended while the question was open.
  if (stop && worker_.joinable()) progress_->RequestStop();
}

void UploadDialog::StopWorker() {
  if (!worker_.joinable()) return;
  progress_->RequestStop();
  worker_.join();
}

}  // namespace app
