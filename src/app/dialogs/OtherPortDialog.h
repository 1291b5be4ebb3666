// "其他連接埠...": the serial devices present now, kept current while the dialog is open, and a
// field that takes any device path.
#pragma once

#include <QDialog>
#include <memory>

#include "serial/serial_devices.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSocketNotifier;

namespace qf40::serial {
class DeviceWatch;
}

namespace app {

class OtherPortDialog : public QDialog {
  Q_OBJECT

 public:
  explicit OtherPortDialog(QWidget* parent, const qf40::serial::DeviceFolders& folders = {});
  ~OtherPortDialog() override;

  // Proposes `path` in the field; the list is read again each time the dialog opens.
  void Propose(const QString& path);
  // The device path to open: the field's text.
  QString ChosenPath() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ListDevices();
  void StartWatching();
  void StopWatching();

  qf40::serial::DeviceFolders folders_;
  QListWidget* list_ = nullptr;
  QLabel* emptyNote_ = nullptr;
  QLineEdit* path_ = nullptr;
  QPushButton* open_ = nullptr;
  std::unique_ptr<qf40::serial::DeviceWatch> watch_;
  std::unique_ptr<QSocketNotifier> notifier_;  // before watch_ goes: it reads watch_'s fd
};

}  // namespace app
