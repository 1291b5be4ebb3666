// EditorProgram: the editor window and its dialogs, made in their order and wired to each other.
#pragma once

#include <QString>

#include "app/desktop/EditorSettings.h"
#include "app/dialogs/AccountDialog.h"
#include "app/dialogs/KeyLineSettingsDialog.h"
#include "app/dialogs/OnScreenKeyboard.h"
#include "app/dialogs/PortLineSettingsDialog.h"
#include "app/dialogs/TestDialog.h"
#include "app/dialogs/UploadDialog.h"
#include "app/window/EditorWindow.h"
#include "link/serial_link.h"
#include "protocol/clock.h"
#include "serial/serial_port.h"

namespace app {

class Dialogs;

// The program's port, clock and settings, the window and every dialog it opens. The dialogs are
// children of the window and go before it.
class EditorProgram {
 public:
  EditorProgram(Dialogs& dialogs, const QString& settingsFile, EditorWindow::View view);
  EditorProgram(const EditorProgram&) = delete;
  EditorProgram& operator=(const EditorProgram&) = delete;

  EditorWindow& Window() { return window_; }

 private:
  qf40::serial::SerialPort port_;
  qf40::SerialLink link_{port_};
  qf40::protocol::SteadyClock clock_;
  EditorSettings settings_;
  EditorWindow window_;
  UploadDialog upload_;
  TestDialog test_;
  KeyLineSettingsDialog keyLineSettings_;
  PortLineSettingsDialog portLineSettings_;
  OnScreenKeyboard keyboard_;
  AccountDialog account_;
};

}  // namespace app
