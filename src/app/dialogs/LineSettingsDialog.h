// The layout that the two line-settings dialogs share: baud, parity, data-bit and stop-bit lists
// and the store and cancel buttons, shown application-modal; Enter stores, Escape cancels.
#pragma once

#include <QDialog>
#include <array>

#include "model/line_settings.h"

class QComboBox;
class QPushButton;

namespace app {

class LineSettingsDialog : public QDialog {
  Q_OBJECT

 public:
  // Shows the dialog application-modal without a nested event loop.
  void ShowModal();

  qf40::LineSettingsLists Lists() const;
  void SetLists(const qf40::LineSettingsLists& lists);
  QComboBox* BaudList() const { return lists_[0]; }

 protected:
  LineSettingsDialog(const QString& objectName, QWidget* parent);
  // Runs each time the dialog is about to be shown.
  virtual void PrepareToShow() {}
  QPushButton* StoreButton() const { return store_; }
  QPushButton* CancelButton() const { return cancel_; }

 private:
  std::array<QComboBox*, 4> lists_{};  // baud, parity, data bits, stop bits
  QPushButton* store_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace app
