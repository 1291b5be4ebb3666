#include "app/dialogs/TestDialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>

#include "app/dialogs/PortLineSettingsDialog.h"
#include "app/dialogs/DialogFrame.h"
#include "app/window/EditorAccess.h"
#include "app/dialogs/TestDialogReceiver.h"

namespace {

const QString kNoMatch = QStringLiteral("测试数据正确     ");

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QPoint where) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(where);
  return label;
}

QLineEdit* MakeField(QWidget* parent, const QString& name, QRect where) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(where);
  edit->setReadOnly(true);
  return edit;
}

}  // namespace

TestDialog::TestDialog(app::TestDialogAccess& editor, qf40::protocol::Port& port,
               qf40::protocol::Clock& clock, QWidget* parent)
    : QDialog(parent), editor_(editor), link_(port), clock_(clock) {
  // 330 x 268 with the frame
  app::SetUpDialogFrame(*this, QStringLiteral("Form3"), QStringLiteral("测试-回传资料"),
                        QSize(322, 234));
  move(202, 249);

  MakeLabel(this, QStringLiteral("Label2"), QStringLiteral("鮑率  "), QPoint(16, 16));
  edit2_ = MakeField(this, QStringLiteral("Edit2"), QRect(52, 12, 49, 21));
  MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("按鍵  "), QPoint(132, 16));
  edit1_ = MakeField(this, QStringLiteral("Edit1"), QRect(172, 12, 49, 21));
  MakeLabel(this, QStringLiteral("Label5"), QStringLiteral("RX  "), QPoint(8, 56));
  richEdit1_ = new QTextEdit(this);
  richEdit1_->setObjectName(QStringLiteral("RichEdit1"));
  richEdit1_->setGeometry(48, 56, 261, 89);
  richEdit1_->setReadOnly(true);
  richEdit1_->setAcceptRichText(false);
  MakeLabel(this, QStringLiteral("Label6"), QStringLiteral("TX  "), QPoint(8, 168));
  edit9_ = MakeField(this, QStringLiteral("Edit9"), QRect(48, 164, 261, 21));

  auto* button2 = new QPushButton(QStringLiteral("改變鮑率"), this);
  button2->setObjectName(QStringLiteral("Button2"));
  button2->setGeometry(152, 196, 75, 25);
  auto* button1 = new QPushButton(QStringLiteral("清除"), this);
  button1->setObjectName(QStringLiteral("Button1"));
  button1->setGeometry(236, 196, 75, 25);
  button1->setDefault(true);  // Enter empties the view for the next frame
  connect(button1, &QPushButton::clicked, this, &TestDialog::Button1Click);
  connect(button2, &QPushButton::clicked, this, &TestDialog::Button2Click);
}

TestDialog::~TestDialog() {
  learning_.reset();
}

void TestDialog::ShowModal() {
  setWindowModality(Qt::ApplicationModal);
  FormActivate();
  show();
  raise();
  activateWindow();
}

void TestDialog::FormActivate() {
  const QString text = editor_.PortBaudText();
  edit2_->setText(text);
  const auto baud = qf40::BaudOfRate(text.toUInt());
  // Without a chosen baud there is nothing to open; the port stays as it is.
  if (baud && link_.BaudRate() != qf40::BaudRateOf(*baud)) {
    link_.Open(qf40::LineSettings{.baud = *baud});
  }
  learning_.reset();
  learning_ = std::make_unique<TestDialogReceiver>(link_, clock_, editor_.KeyTable(), *this);
}

void TestDialog::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TestDialog::reject() {
  close();
}

void TestDialog::FormClose() {
  // Joined here: a later reopen of the port never races the thread.
  learning_.reset();
  if (link_.BaudRate() != qf40::BaudRateOf(qf40::kPortDefaults.baud)) {
    link_.Open(qf40::kPortDefaults);
  }
}

void TestDialog::Button1Click() {
  edit1_->clear();
  edit9_->clear();
  richEdit1_->clear();
}

void TestDialog::Button2Click() {
  if (baudDialog_ != nullptr) baudDialog_->ShowModal();
}

void TestDialog::SetBaudText(const QString& text) {
  edit2_->setText(text);
}

void TestDialog::ShowArriving(std::span<const std::uint8_t> chunk) {
  Button1Click();
  AppendBytes(chunk);
}

void TestDialog::MatchChunk(std::span<const std::uint8_t> chunk,
                        const qf40::protocol::ChunkAnswer& answer) {
  if (answer.withinReplyWindow) {
    richEdit1_->moveCursor(QTextCursor::End);
    richEdit1_->insertPlainText(QStringLiteral("\n,\n"));
  } else {
    Button1Click();
  }
  AppendBytes(chunk);
  if (!answer.slot) {
    edit9_->setText(kNoMatch);
    return;
  }
  edit1_->setText(QString::number(*answer.slot));
  QString reply;
  for (const std::uint8_t byte : answer.reply) reply += ByteText(byte) + QLatin1Char(' ');
  if (!answer.withinReplyWindow) edit9_->setText(reply);
}

void TestDialog::AppendBytes(std::span<const std::uint8_t> bytes) {
  QString text;
  for (const std::uint8_t byte :
       bytes.first(std::min(bytes.size(), qf40::protocol::kShownChunkLimit))) {
    text += ByteText(byte) + QLatin1Char(' ');
  }
  richEdit1_->moveCursor(QTextCursor::End);
  richEdit1_->insertPlainText(text);
}

QString TestDialog::ByteText(std::uint8_t byte) const {
  if (editor_.DisplayMode() == qf40::DisplayMode::Ascii) {
    return QString(QChar(byte));
  }
  return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}
