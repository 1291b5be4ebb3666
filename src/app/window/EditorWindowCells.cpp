// Typing in the data cells, the focus walk from cell to cell, renaming by Enter, the option
// boxes and the two display modes.
#include <QAction>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <optional>
#include <utility>

#include "app/dialogs/Dialogs.h"
#include "app/texts/Cp950.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/CellValidators.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/ProjectCommands.h"
#include "app/window/VirtualKeys.h"
#include "model/key_code_names.h"
#include "model/record_lifecycle.h"

namespace app {

namespace {

constexpr int kCellBeforeStore = 83;
constexpr int kRenameFocusCell = 4;

// The text a key types into a cell in ASCII mode: its name, or its character, or nothing.
QString AsciiCellText(const QKeyEvent& event) {
  if (const auto code = app::VirtualKeyCode(event)) {
    if (const auto name = qf40::KeyCodeName(*code)) {
      return QString::fromStdU32String(std::u32string(*name));
    }
  }
  const QString typed = event.text();
  if (typed.isEmpty() || typed.front().isNull() || !typed.front().isPrint()) return {};
  return typed;
}

}  // namespace

void EditorWindow::DataCellPressed(int cell) {
  focusedCell_ = cell;
  autoAdvancedTo_ = -1;
}

bool EditorWindow::DataCellKey(int cell, QKeyEvent* event) {
  // Tab moves between controls and never reaches a cell.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) return false;
  session_.NoteCellTyped();
  if (session_.Mode() == qf40::DisplayMode::Hex) {
    const int advancedTo = std::exchange(autoAdvancedTo_, -1);
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    // The byte already moved the focus on: the Enter that used to end it lands on the same cell.
    if (advancedTo == cell) return true;
    AdvanceFocus();
    return true;
  }
  dataCells_[cell]->setText(AsciiCellText(*event));
  session_.NoteKeyEdited();
  NoteUnsavedWork();
  AdvanceFocus();
  return true;
}

void EditorWindow::AdvanceFocus() {
  const int from = focusedCell_;
  focusedCell_ = from + 1;
  if (from == kCellBeforeStore || focusedCell_ >= qf40::kDataCellCount || focusedCell_ < 0) {
    storeButton_->setFocus();
    return;
  }
  dataCells_[focusedCell_]->setFocus();
}

namespace {

QString UnholdableNameText(std::optional<char32_t> character) {
  if (!character) return app::text::kNameNotBig5;
  const char32_t code = *character;
  return app::text::kNameCharacterNotBig5.arg(
      QString::fromUcs4(&code, 1), QString::fromStdString(qf40::text::CodePointName(code)));
}

}  // namespace

// Renames the key whose cell has the focus: Tab can bring the focus to another key's cell.
void EditorWindow::FinishRename(QLineEdit* cell) {
  // The panel shows names in Big5: a character it cannot hold would be stored as "?".
  const qf40::text::Cp950Encoding encoded = qf40::text::EncodeCp950(cell->text());
  if (CurrentKeyValid() && !encoded.bytes) {
    dialogs_.Message(this, app::text::kErrorTitle, UnholdableNameText(encoded.unencodable),
                     Dialogs::Icon::Error);
    cell->setFocus();  // still editable: the user mends the name
    return;
  }
  PaintCell(cell, WindowBackground());
  cell->setReadOnly(true);
  const int slot = static_cast<int>(std::ranges::find(nameCells_, cell) - nameCells_.begin());
  if (CurrentKeyValid()) {
    const std::string name = *encoded.bytes;
    RecordEdit(app::text::kRenameStep.arg(slot + 1),
               [this, slot, &name] { session_.RenameKey(slot, name); });
    ShowKeyNames();  // the record may hold less than was typed: show what it holds
  }
  focusedCell_ = kRenameFocusCell;
  dataCells_[kRenameFocusCell]->setFocus();
}

void EditorWindow::OptionBoxReleased(QCheckBox* pressed) {
  for (QCheckBox* box : optionBoxes_) {
    if (box != pressed) box->setChecked(false);
  }
}

void EditorWindow::SwitchDisplayMode(qf40::DisplayMode mode) {
  if (!project_->MayLeaveProject()) return;
  ClearCells();
  session_.SwitchDisplayMode(mode);
  project_->ForgetEdits();
  project_->ShowProjectState();
  ShowDisplayMode(mode);
  ShowKey();
}

// ASCII mode takes any character as typed; hexadecimal mode only what can be a byte.
void EditorWindow::ApplyCellRules(qf40::DisplayMode mode) {
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    QValidator* rule = nullptr;
    if (mode == qf40::DisplayMode::Hex) {
      rule = qf40::IsHexCell(cell) ? static_cast<QValidator*>(hexCellRule_) : numberCellRule_;
    }
    dataCells_[cell]->setValidator(rule);
  }
}

}  // namespace app
