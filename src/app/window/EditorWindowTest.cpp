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

namespace {

// The test frame carries the TX cells and the two beyond the count.
constexpr int kTestCells = app::kTxTailCells.last + 1;

}  // namespace

void EditorWindow::SendPressed() {
  qf40::LineSettingsLists lists = TransmissionLists();
  lists.baud = portBaudList_->currentIndex();  // the test sends go at the port's baud
  transmitter_.Press(qf40::SettingsOf(lists));
  const auto plan = qf40::protocol::SendingPlanFor(sendModeList_->currentIndex());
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
  const qf40::protocol::TestSendOutcome outcome = transmitter_.TestSend(TestSendInput());
  if (outcome.result) testResult_->setText(QString::fromStdString(*outcome.result));
  // A repetition ends at the value's limit although the button is still held.
  if (fromTimer && outcome.clamped) repeatTimer_->stop();
}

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
