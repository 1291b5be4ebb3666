// The hidden account dialog: its boxes, buttons and the controls without a function.
#include "app/dialogs/AccountDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/ObjectNames.h"
#include "app/dialogs/DialogFrame.h"
#include "app/dialogs/DialogWidgets.h"

namespace account_names = app::object_names::account;

namespace app {

// Places every control at a fixed pixel position inside a 321 x 233 client area. Only the two top
// buttons are connected.
AccountDialog::AccountDialog(QWidget* parent) : QDialog(parent) {
  app::SetUpDialogFrame(*this, account_names::kDialog, QStringLiteral("Password"), QSize(321, 233));

  app::MakeLabel(this, account_names::kAccountCaption, QStringLiteral("帳號"), QPoint(24, 20));
  account_ = app::MakeEdit(this, account_names::kAccount, QString(), QRect(64, 16, 145, 21));

  app::MakeLabel(this, account_names::kPasswordCaption, QStringLiteral("密碼"), QPoint(24, 52));
  password_ = app::MakeEdit(this, account_names::kPassword, QString(), QRect(64, 48, 145, 21));
  // The password box shows placeholder characters instead of the typed text.
  password_->setEchoMode(QLineEdit::Password);

  auto* ok = app::MakeButton(this, account_names::kOkButton, QStringLiteral("確定"),
                             QRect(224, 14, 75, 25));
  // This button is named with kClearButton. Clicking it empties both boxes instead of closing the
  // dialog.
  auto* cancel = app::MakeButton(this, account_names::kClearButton, QStringLiteral("取消"),
                                 QRect(224, 46, 75, 25));
  // Being the default button, "確定" is the one Enter presses.
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &AccountDialog::Confirm);
  connect(cancel, &QPushButton::clicked, this, &AccountDialog::ClearFields);

  // Controls without a function.
  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName(account_names::kMemo);
  memo->setGeometry(24, 84, 185, 57);
  const QString button(account_names::kButtonPrefix);
  // The extra buttons are named with the prefix followed by 3, 4 and 5. None of them is connected.
  app::MakeButton(this, button + u'3', QStringLiteral("Button3"), QRect(224, 84, 75, 25));
  app::MakeButton(this, button + u'4', QStringLiteral("Button3"), QRect(224, 116, 75, 25));
  // Ten edits sit in a grid of five columns and two rows, named with the prefix plus 3 to 12. For
  // example, i = 7 gives column 2 and row 1, which places it at x 136, y 180 and names it with the
  // prefix plus 10.
  for (int i = 0; i < 10; ++i) {
    app::MakeEdit(this, QString(account_names::kEditPrefix) + QString::number(i + 3),
                  QStringLiteral("Edit3"), QRect(24 + 56 * (i % 5), 152 + 28 * (i / 5), 49, 21));
  }
  app::MakeButton(this, button + u'5', QStringLiteral("OK"), QRect(124, 206, 75, 25));
}

// Uses the shared modal showing centred over the owner's window and returns at once.
void AccountDialog::ShowModal() {
  app::ShowModal(*this, app::Placement::OverOwner);
}

void AccountDialog::Confirm() {}

// The dialog stays open after its boxes are cleared.
void AccountDialog::ClearFields() {
  account_->clear();
  password_->clear();
}

}  // namespace app
