// What the test send of "發" reads from the key's fields, and the entries to the line-settings
// dialog, the test dialog and the on-screen keyboard.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "app/dialogs/KeyLineSettingsDialog.h"
#include "app/dialogs/OnScreenKeyboard.h"
#include "app/dialogs/TestDialog.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/ControlNames.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeyFieldsView.h"
#include "model/line_settings.h"
#include "protocol/test_frames.h"

namespace app {

qf40::protocol::TestSendInput EditorWindow::TestSendInput() const {
  return fields_->TestSendInput(CurrentKeyValid(), session_.Mode());
}

void EditorWindow::ShowKeyLineSettings() {
  if (CurrentKeyValid() && lineSettingsDialog_ != nullptr) lineSettingsDialog_->ShowModal();
}

void EditorWindow::ShowTestDialog() {
  if (testDialog_ != nullptr) testDialog_->ShowModal();
}

void EditorWindow::ShowKeyboard() {
  if (keyboard_ != nullptr) keyboard_->ShowKeyboard();
}

std::uint8_t EditorWindow::CurrentLineSettingsByte() const {
  if (!CurrentKeyValid()) return 0;
  return session_.Table().at(session_.CurrentKey(), qf40::field::kLineSettings);
}

void EditorWindow::StoreLineSettingsByte(std::uint8_t value) {
  if (!CurrentKeyValid()) return;
  // The key's stores keep this byte; the lists, and so every other key, stay as they were.
  RecordEdit(app::text::kKeyLineSettingsStep.arg(KeyNumberText()),
             [this, value] { session_.SetKeyLineSettings(value); });
  ShowKey();
}

QString EditorWindow::PortBaudText() const {
  return fields_->PortBaudText();
}

void EditorWindow::TypeKeyboardKey(const QString& label, std::uint8_t code) {
  fields_->TypeKeyboardKey(label, code);
}

}  // namespace app
