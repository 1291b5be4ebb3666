// The test dialog: the received bytes, the key they match and the reply sent.
#include "app/dialogs/TestDialog.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include "app/ObjectNames.h"
#include "app/dialogs/DialogFrame.h"
#include "app/dialogs/DialogWidgets.h"
#include "app/dialogs/PortLineSettingsDialog.h"
#include "app/dialogs/TestDialogReceiver.h"
#include "app/window/EditorAccess.h"
#include "app/window/PortReopener.h"
#include "model/hex_text.h"

namespace {

// This text goes in the reply box when a chunk matches no key.
const QString kNoMatch = QStringLiteral("测试数据正确     ");

}  // namespace

namespace test_names = app::object_names::test;

namespace app {

TestDialog::TestDialog(app::TestDialogAccess& editor, qf40::protocol::Port& port,
                       qf40::protocol::Clock& clock, QWidget* parent)
    : QDialog(parent), editor_(editor), link_(port), clock_(clock) {
  // 330 x 268 with the frame
  app::SetUpDialogFrame(*this, test_names::kDialog, QStringLiteral("测试-回传资料"),
                        QSize(322, 234));
  move(202, 249);

  app::MakeLabel(this, test_names::kBaudCaption, QStringLiteral("鮑率  "), QPoint(16, 16));
  baudBox_ = app::MakeReadOnlyEdit(this, test_names::kBaudBox, QRect(52, 12, 49, 21));
  app::MakeLabel(this, test_names::kKeyCaption, QStringLiteral("按鍵  "), QPoint(132, 16));
  keyBox_ = app::MakeReadOnlyEdit(this, test_names::kKeyBox, QRect(172, 12, 49, 21));
  app::MakeLabel(this, test_names::kReceivedCaption, QStringLiteral("RX  "), QPoint(8, 56));
  received_ = new QTextEdit(this);
  received_->setObjectName(test_names::kReceived);
  received_->setGeometry(48, 56, 261, 89);
  received_->setReadOnly(true);
  received_->setAcceptRichText(false);
  app::MakeLabel(this, test_names::kReplyCaption, QStringLiteral("TX  "), QPoint(8, 168));
  replyBox_ = app::MakeReadOnlyEdit(this, test_names::kReply, QRect(48, 164, 261, 21));

  auto* changeBaud = app::MakeButton(this, test_names::kChangeBaudButton,
                                     QStringLiteral("改變鮑率"), QRect(152, 196, 75, 25));
  auto* clear = app::MakeButton(this, test_names::kClearButton, QStringLiteral("清除"),
                                QRect(236, 196, 75, 25));
  clear->setDefault(true);  // Enter empties the view for the next frame
  connect(clear, &QPushButton::clicked, this, &TestDialog::ClearView);
  connect(changeBaud, &QPushButton::clicked, this, &TestDialog::ShowBaudDialog);
}

TestDialog::~TestDialog() {
  // The receiver holds the link, the clock and this dialog, so it is ended here, before any of the
  // dialog is taken apart.
  receiver_.reset();
}

void TestDialog::ShowModal() {
  // The port is set and the receiver is running before the dialog appears.
  StartReceiving();
  app::ShowModal(*this, app::Placement::AsItIs);
}

void TestDialog::StartReceiving() {
  const QString text = editor_.PortBaudText();
  baudBox_->setText(text);
  // The editor's baud text is read as a number. The port is reopened only when that number names a
  // known baud and differs from the port's current rate, so an unchanged rate causes no reopen.
  const auto baud = qf40::BaudOfRate(text.toUInt());
  // Without a chosen baud there is nothing to open; the port stays as it is.
  if (baud && link_.BaudRate() != qf40::BaudRateOf(*baud)) {
    // Only the baud is given; every other line setting takes LineSettings' own defaults.
    OpenLink(qf40::LineSettings{.baud = *baud});
  }
  // The old receiver is ended before the new one is made, so two receivers never read the link at
  // once.
  receiver_.reset();
  receiver_ = std::make_unique<TestDialogReceiver>(link_, clock_, editor_.KeyTable(), *this);
}

void TestDialog::closeEvent(QCloseEvent* event) {
  // However the dialog closes, receiving stops and the port returns to its default baud.
  StopReceiving();
  event->accept();
}

void TestDialog::reject() {
  // Escape arrives as reject(). Sending it through close() makes it pass closeEvent, so
  // StopReceiving runs.
  close();
}

void TestDialog::StopReceiving() {
  // Joined here: a later reopen of the port never races the thread.
  receiver_.reset();
  if (link_.BaudRate() != qf40::BaudRateOf(qf40::kPortDefaults.baud)) {
    OpenLink(qf40::kPortDefaults);
  }
}

void TestDialog::OpenLink(const qf40::LineSettings& settings) {
  // With a reopener, the editor's port is reopened through it; without one, the link opens itself.
  if (reopener_ != nullptr) {
    reopener_->ReopenPort(settings);
  } else {
    link_.Open(settings);
  }
}

void TestDialog::ClearView() {
  keyBox_->clear();
  replyBox_->clear();
  received_->clear();
}

void TestDialog::ShowBaudDialog() {
  // With no baud dialog set, the button does nothing.
  if (baudDialog_ != nullptr) baudDialog_->ShowModal();
}

void TestDialog::SetBaudText(const QString& text) {
  baudBox_->setText(text);
}

void TestDialog::ShowArriving(std::span<const std::uint8_t> chunk) {
  // A chunk that starts to arrive first clears the previous frame's key, reply and bytes.
  ClearView();
  AppendBytes(chunk);
}

void TestDialog::MatchChunk(std::span<const std::uint8_t> chunk,
                            const qf40::protocol::ChunkAnswer& answer) {
  // Within the reply window, the chunk is added after a "," line below the bytes already shown;
  // outside it, the view starts empty.
  if (answer.withinReplyWindow) {
    received_->moveCursor(QTextCursor::End);
    received_->insertPlainText(QStringLiteral("\n,\n"));
  } else {
    ClearView();
  }
  AppendBytes(chunk);
  // With no matching key, the no-match text replaces the reply; the key box keeps whatever it
  // already held.
  if (!answer.slot) {
    replyBox_->setText(kNoMatch);
    return;
  }
  keyBox_->setText(QString::number(*answer.slot));
  QString reply;
  for (const std::uint8_t byte : answer.reply) reply += ByteText(byte) + QLatin1Char(' ');
  // The reply is written only outside the reply window; inside it, the reply box keeps its earlier
  // text.
  if (!answer.withinReplyWindow) replyBox_->setText(reply);
}

void TestDialog::AppendBytes(std::span<const std::uint8_t> bytes) {
  QString text;
  // At most kShownChunkLimit bytes are shown; the rest of a longer chunk does not appear.
  for (const std::uint8_t byte :
       bytes.first(std::min(bytes.size(), qf40::protocol::kShownChunkLimit))) {
    text += ByteText(byte) + QLatin1Char(' ');
  }
  // The cursor moves to the end first, so new bytes always follow the old ones even after the user
  // clicks into the text.
  received_->moveCursor(QTextCursor::End);
  received_->insertPlainText(text);
}

QString TestDialog::ByteText(std::uint8_t byte) const {
  // In ASCII mode each byte shows as the character with that code, so 0x41 shows as "A"; every
  // other mode shows ByteToHex's text.
  if (editor_.DisplayMode() == qf40::DisplayMode::Ascii) {
    return QString(QChar(byte));
  }
  return QString::fromStdU32String(qf40::ByteToHex(byte));
}

}  // namespace app
