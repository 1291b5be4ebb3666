// Keyboard paths through the window: the next and previous key, and hex cells that move on after
// their second digit and take pasted byte lists.
#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/dialogs/Dialogs.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"

namespace app {

namespace {

bool StartsOnCountCell(const qf40::HexCellGroup& group) {
  return group.first == qf40::kTxCountCell || group.first == qf40::kRxCount1Cell ||
         group.first == qf40::kRxCount2Cell;
}

// The first cell of the row after `cell`'s, or -1 after the last row. The two TX cells beyond
// the count's reach are passed over: the shipped window does not show them. After the last row
// the cells in index order are hidden number cells, so the focus stays.
int NextRowStart(int cell) {
  for (const qf40::HexCellGroup& group : qf40::kHexCellGroups) {
    if (group.first > cell && StartsOnCountCell(group)) return group.first;
  }
  return -1;
}

}  // namespace

void EditorWindow::InstallKeyboardPaths() {
  actions_->BuildKeyWalkItems();

  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    if (!qf40::IsHexCell(cell)) continue;
    connect(dataCells_[cell], &QLineEdit::textEdited, this, [this, cell] { HexCellEdited(cell); });
  }
}

// Wraps around at both ends, as tab pages do under the same keys: the keys of a panel are a
// short ring to walk, and holding the key never gets stuck at the last one.
void EditorWindow::SelectNeighbourKey(int step) {
  const int count = KeyCount();
  if (count <= 0) return;
  const int current = session_.CurrentKey();
  int next = 0;
  if (current < 0 || current >= count) {
    next = step > 0 ? 0 : count - 1;
  } else {
    next = (current + step + count) % count;
  }
  SelectKey(nameCells_[next], Qt::LeftButton, Qt::NoModifier, 0, 0);
}

void EditorWindow::HexCellEdited(int cell) {
  if (session_.Mode() != qf40::DisplayMode::Hex) return;
  const QLineEdit* edit = dataCells_[cell];
  // A cell holds one byte: its second digit at the end completes it.
  if (edit->text().size() >= 2 && edit->cursorPosition() >= 2) FocusCellAfter(cell);
}

void EditorWindow::FocusCellAfter(int cell) {
  const auto group = qf40::HexCellGroupOf(cell);
  const int next = group && cell < group->last ? cell + 1 : NextRowStart(cell);
  if (next < 0) return;
  focusedCell_ = next;
  autoAdvancedTo_ = next;
  dataCells_[next]->setFocus();
  dataCells_[next]->selectAll();  // the next digits replace what the cell held
}

// Two or more bytes fill the cells from `cell` on; anything else is the cell's own paste, which
// its rule refuses like typed text.
bool EditorWindow::PasteHexCells(int cell) {
  if (session_.Mode() != qf40::DisplayMode::Hex) return false;
  const auto group = qf40::HexCellGroupOf(cell);
  const auto bytes = qf40::ParseHexBytes(app::ToCellText(QGuiApplication::clipboard()->text()));
  if (!group || !bytes || bytes->size() < 2) return false;
  const int count = static_cast<int>(bytes->size());
  const int room = group->last - cell + 1;
  if (count > room) {
    dialogs_.Message(this, app::text::kErrorTitle, app::text::kPasteTooLong.arg(count).arg(room),
                     Dialogs::Icon::Error);
    return true;
  }
  for (int i = 0; i < count; ++i) {
    dataCells_[cell + i]->setText(app::ToQString(qf40::ByteToHex((*bytes)[i])));
  }
  session_.NoteCellTyped();
  session_.NoteKeyEdited();
  NoteUnsavedWork();
  FocusCellAfter(cell + count - 1);
  return true;
}

// The cell's own menu, whose paste fills the cells as Ctrl+V does.
void EditorWindow::ShowHexCellMenu(int cell, const QPoint& at) {
  QLineEdit* edit = dataCells_[cell];
  QMenu* menu = edit->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* item : menu->actions()) {
    if (item->objectName() != QStringLiteral("edit-paste") &&
        !item->text().startsWith(QLineEdit::tr("&Paste"))) {
      continue;
    }
    item->disconnect();
    connect(item, &QAction::triggered, edit, [this, cell, edit] {
      if (!PasteHexCells(cell)) edit->paste();
    });
  }
  menu->popup(at);
}

}  // namespace app
