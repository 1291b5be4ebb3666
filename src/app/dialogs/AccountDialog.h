// The hidden account dialog (account and password boxes without a function).
#pragma once

#include <QDialog>

class QLineEdit;

namespace app {

class AccountDialog : public QDialog {
  Q_OBJECT

 public:
  explicit AccountDialog(QWidget* parent = nullptr);

  // Shows the dialog application-modal without a nested event loop. Enter presses "確定",
  // Escape closes it as its close box does.
  void ShowModal();

 public slots:
  // "確定" has no function.
  void Confirm();
  // "取消" empties both boxes.
  void ClearFields();

 private:
  QLineEdit* account_ = nullptr;
  QLineEdit* password_ = nullptr;
};

}  // namespace app
