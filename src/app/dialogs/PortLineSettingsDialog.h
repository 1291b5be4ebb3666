// The port's line settings while the test dialog is open.
#pragma once

#include <functional>

#include "app/dialogs/LineSettingsDialog.h"

namespace app {

class PortReopener;

class PortLineSettingsDialog : public LineSettingsDialog {
  Q_OBJECT

 public:
  // The chosen settings reopen the editor's port through `port`. `showBaud` puts the chosen
  // baud's text into the test dialog's baud box.
  PortLineSettingsDialog(PortReopener& port, QWidget* parent = nullptr);
  void SetBaudDisplay(std::function<void(const QString&)> showBaud) {
    showBaud_ = std::move(showBaud);
  }

 public slots:
  // Reopens the port with the chosen settings and shows the baud in the test dialog.
  void StoreSettings();
  void Cancel();

 private:
  PortReopener& port_;
  std::function<void(const QString&)> showBaud_;
};

}  // namespace app
