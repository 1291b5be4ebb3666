// The test transmit of the "發" button, and the entries to the line-settings dialog, the
// test dialog and the on-screen keyboard.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/dialogs/KeyLineSettingsDialog.h"
#include "app/dialogs/OnScreenKeyboard.h"
#include "app/dialogs/TestDialog.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/ControlNames.h"
#include "app/window/EditorWindow.h"
#include "model/line_settings.h"
#include "protocol/test_frames.h"

namespace app {

void EditorWindow::SendPressed() {
  transmitter_.Press(qf40::SettingsOf(fields_->TestSendLists()));
  const auto plan = qf40::protocol::SendingPlanFor(fields_->SendModeItem());
  switch (plan.kind) {
    case qf40::protocol::SendingPlan::Kind::Once:
      TestSend(false);
      break;
    case qf40::protocol::SendingPlan::Kind::Repeat:
      // The first send comes with the first tick, one interval after the press.
      repeatTimer_->start(static_cast<int>(plan.intervalMs));
      break;
    case qf40::protocol::SendingPlan::Kind::Nothing:
      break;
  }
}

void EditorWindow::SendReleased() {
  repeatTimer_->stop();
  testResult_->clear();
  transmitter_.Release();
}

void EditorWindow::RepeatSend() {
  TestSend(true);
}

void EditorWindow::TestSend(bool fromTimer) {
  const qf40::protocol::TestSendOutcome outcome =
      transmitter_.TestSend(fields_->TestSendInput(CurrentKeyValid(), session_.Mode()));
  if (outcome.result) testResult_->setText(QString::fromStdString(*outcome.result));
  // A repetition ends at the value's limit although the button is still held.
  if (fromTimer && outcome.clamped) repeatTimer_->stop();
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
