// The port's line settings while the test dialog is open.
#pragma once

#include <functional>

#include "app/dialogs/LineSettingsDialog.h"

namespace qf40::serial {
class SerialPort;
}

namespace app {

class PortLineSettingsDialog : public LineSettingsDialog {
  Q_OBJECT

 public:
  // `showBaud` puts the chosen baud's text into the test dialog's baud box.
  PortLineSettingsDialog(qf40::serial::SerialPort& port, QWidget* parent = nullptr);
  void SetBaudDisplay(std::function<void(const QString&)> showBaud) {
    showBaud_ = std::move(showBaud);
  }

 public slots:
  // Reopens the port with the chosen settings and shows the baud in the test dialog.
  void StoreSettings();
  void Cancel();

 private:
  qf40::serial::SerialPort& port_;
  std::function<void(const QString&)> showBaud_;
};

}  // namespace app
