#include "app/dialogs/AccountDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/dialogs/DialogFrame.h"
namespace {

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, QRect where) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(where);
  return button;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QString& text, QRect where) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setGeometry(where);
  return edit;
}

}  // namespace

AccountDialog::AccountDialog(QWidget* parent) : QDialog(parent) {
  app::SetUpDialogFrame(*this, QStringLiteral("Form7"), QStringLiteral("Password"),
                        QSize(321, 233));

  auto* accountLabel = new QLabel(QStringLiteral("帳號"), this);
  accountLabel->setObjectName(QStringLiteral("Label1"));
  accountLabel->move(24, 20);
  account_ = MakeEdit(this, QStringLiteral("Edit1"), QString(), QRect(64, 16, 145, 21));

  auto* passwordLabel = new QLabel(QStringLiteral("密碼"), this);
  passwordLabel->setObjectName(QStringLiteral("Label2"));
  passwordLabel->move(24, 52);
  password_ = MakeEdit(this, QStringLiteral("Edit2"), QString(), QRect(64, 48, 145, 21));
  password_->setEchoMode(QLineEdit::Password);

  auto* ok =
      MakeButton(this, QStringLiteral("Button1"), QStringLiteral("確定"), QRect(224, 14, 75, 25));
  auto* cancel =
      MakeButton(this, QStringLiteral("Button2"), QStringLiteral("取消"), QRect(224, 46, 75, 25));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &AccountDialog::Button1Click);
  connect(cancel, &QPushButton::clicked, this, &AccountDialog::Button2Click);

  // Controls without a function.
  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName(QStringLiteral("Memo1"));
  memo->setGeometry(24, 84, 185, 57);
  MakeButton(this, QStringLiteral("Button3"), QStringLiteral("Button3"), QRect(224, 84, 75, 25));
  MakeButton(this, QStringLiteral("Button4"), QStringLiteral("Button3"), QRect(224, 116, 75, 25));
  for (int i = 0; i < 10; ++i) {
    MakeEdit(this, QStringLiteral("Edit%1").arg(i + 3), QStringLiteral("Edit3"),
             QRect(24 + 56 * (i % 5), 152 + 28 * (i / 5), 49, 21));
  }
  MakeButton(this, QStringLiteral("Button5"), QStringLiteral("OK"), QRect(124, 206, 75, 25));
}

void AccountDialog::ShowModal() {
  if (QWidget* owner = parentWidget()) {
    const QRect frame = owner->window()->frameGeometry();
    move(frame.center() - rect().center());
  }
  setWindowModality(Qt::ApplicationModal);
  show();
  raise();
  activateWindow();
}

void AccountDialog::Button1Click() {}

void AccountDialog::Button2Click() {
  account_->clear();
  password_->clear();
}
