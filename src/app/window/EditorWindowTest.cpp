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
#include "model/line_settings.h"
#include "protocol/test_frames.h"

namespace app {

namespace {

// The test frame carries the TX cells and the two beyond the count.
constexpr int kTestCells = app::kTxTailCells.last + 1;

}  // namespace

qf40::protocol::TestSendInput EditorWindow::TestSendInput() const {
  std::vector<std::u32string> cells;
  cells.reserve(kTestCells);
  for (int i = 0; i < kTestCells; ++i) {
    cells.push_back(app::ToCellText(dataCells_[static_cast<std::size_t>(i)]->text()));
  }
  qf40::protocol::TestSendInput input;
  input.keyCurrent = CurrentKeyValid();
  input.asciiMode = session_.Mode() == qf40::DisplayMode::Ascii;
  const auto limit =
      qf40::protocol::TestCellLimit(cut16Box()->isChecked(), cut32Box()->isChecked());
  input.frame = qf40::protocol::BuildTestFrame(cells, limit, input.asciiMode);
  if (readUpBox()->isChecked()) {
    input.adjust = qf40::protocol::AdjustDirection::Up;
  } else if (readDownBox()->isChecked()) {
    input.adjust = qf40::protocol::AdjustDirection::Down;
  }
  input.step = readStepList_->currentIndex();
  return input;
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
  return portBaudList_->currentIndex() < 0 ? QString() : portBaudList_->currentText();
}

void EditorWindow::TypeKeyboardKey(const QString& label, std::uint8_t code) {
  // Past the last data cell a click writes nothing and hands the focus to the store button.
  if (focusedCell_ < 0 || focusedCell_ >= qf40::kDataCellCount) {
    storeButton_->setFocus();
    return;
  }
  const QString value =
      session_.Mode() == qf40::DisplayMode::Ascii ? label : app::ToQString(qf40::ByteToHex(code));
  dataCells_[static_cast<std::size_t>(focusedCell_)]->setText(value);
  session_.NoteKeyEdited();
  NoteUnsavedWork();
  ++focusedCell_;
}

}  // namespace app
