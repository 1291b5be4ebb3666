#include "app/dialogs/UploadDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "app/dialogs/Dialogs.h"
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

}  // namespace

UploadDialog::UploadDialog(app::UploadSource& source, qf40::protocol::Port& port, qf40::protocol::Clock& clock,
               Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), source_(source), port_(port), clock_(clock), dialogs_(dialogs) {
  setObjectName(QStringLiteral("Form5"));
  setWindowTitle(QStringLiteral("Message"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  setModal(true);

  QFont statusFont;
  statusFont.setFamilies({QStringLiteral("新細明體"), QStringLiteral("PMingLiU"),
                          QStringLiteral("WenQuanYi Zen Hei")});
  statusFont.setPixelSize(12);

  label1_ = new QLabel(QStringLiteral("硬體裝置連接中..."), this);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setFont(statusFont);
  label1_->move(8, 8);
  label1_->adjustSize();

  // Beside the status line while it is one line; a long message takes the whole row.
  progressBar1_ = new QProgressBar(this);
  progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  progressBar1_->setRange(0, qf40::protocol::kUploadSlots);
  progressBar1_->setValue(0);
  progressBar1_->setFormat(QStringLiteral("%v/%m"));
  progressBar1_->setGeometry(120, 6, 142, 18);

  button1_ = new QPushButton(QStringLiteral("OK"), this);
  button1_->setObjectName(QStringLiteral("Button1"));
  button1_->setGeometry((kClientWidth - 73) / 2, kClientHeight - 17 - 10, 73, 17);
  button1_->hide();
  connect(button1_, &QPushButton::clicked, this, &UploadDialog::Button1Click);

  timer2_ = new QTimer(this);
  timer2_->setObjectName(QStringLiteral("Timer2"));
  timer2_->setInterval(kTimerMs);
  connect(timer2_, &QTimer::timeout, this, &UploadDialog::Timer2Timer);
  timer3_ = new QTimer(this);
  timer3_->setObjectName(QStringLiteral("Timer3"));
  timer3_->setInterval(kTimerMs);
  connect(timer3_, &QTimer::timeout, this, &UploadDialog::Timer3Timer);
}

UploadDialog::~UploadDialog() {
  StopWorker();
}

void UploadDialog::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
}

void UploadDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void UploadDialog::FormActivate() {
  const std::string_view identity = qf40::kPanelIdentity;
  std::copy_n(identity.begin(), identity_.size(), identity_.begin());
  handshakePassed_ = false;
  ShowStatus({UploadStatus::Connecting, 0, {}});
  timer2_->start();
  timer3_->start();
}

// The first tick starts the upload on its own thread with the table and box values as they are
// now; the window cannot change them while this modal dialog is open.
void UploadDialog::Timer2Timer() {
  timer2_->stop();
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
void UploadDialog::Timer3Timer() {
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
  if (handshakePassed_ || report.status == UploadStatus::Stopped) timer3_->stop();
  button1_->show();
}

void UploadDialog::ShowStatus(const UploadReport& report) {
  label1_->setText(StatusLine(report, device_));
  label1_->adjustSize();
  // The count stays in view beside every end, so a partial table is never hidden.
  progressBar1_->setValue(report.slotsAcknowledged);
  LayOutStatus();
}

void UploadDialog::LayOutStatus() {
  constexpr int kMargin = 8;
  constexpr int kButtonHeight = 17;
  if (label1_->text().contains(QLatin1Char('\n'))) {
    progressBar1_->setGeometry(kMargin, label1_->geometry().bottom() + 6,
                               kClientWidth - 2 * kMargin, 18);
  } else {
    progressBar1_->setGeometry(120, 6, 142, 18);
  }
  const int needed = progressBar1_->geometry().bottom() + 1 + 10 + kButtonHeight + 10;
  const int height = std::max(kClientHeight, needed);
  setFixedSize(kClientWidth, height);
  button1_->move((kClientWidth - button1_->width()) / 2, height - kButtonHeight - 10);
}

void UploadDialog::Button1Click() {
  timer3_->stop();
  accept();
  button1_->hide();
}

void UploadDialog::reject() {
  if (worker_.joinable()) {
    AskToStop();
    return;
  }
  timer2_->stop();
  timer3_->stop();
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
  const bool stop = dialogs_.Question(this, QStringLiteral("訊息"),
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
