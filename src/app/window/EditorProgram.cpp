// EditorProgram: the editor window and its dialogs, made in their order and wired to each other.
#include "app/window/EditorProgram.h"

namespace app {

EditorProgram::EditorProgram(Dialogs& dialogs, const QString& settingsFile, EditorWindow::View view)
    : settings_(settingsFile),
      window_(port_, link_, clock_, dialogs, settings_, nullptr, view),
      upload_(window_, link_, clock_, dialogs, &window_),
      test_(window_, link_, clock_, &window_),
      keyLineSettings_(window_, dialogs, &window_),
      portLineSettings_(window_, &window_),
      keyboard_(window_, &window_),
      account_(&window_) {
  window_.SetUploadDialog(&upload_);
  window_.SetTestDialog(&test_);
  window_.SetLineSettingsDialog(&keyLineSettings_);
  window_.SetKeyboard(&keyboard_);
  test_.SetBaudDialog(&portLineSettings_);
  test_.SetPortReopener(&window_);
  portLineSettings_.SetBaudDisplay([this](const QString& baud) { test_.SetBaudText(baud); });
  window_.SetAccountDialog(&account_);
}

}  // namespace app
