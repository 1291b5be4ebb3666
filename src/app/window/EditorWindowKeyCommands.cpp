// The key commands beside the key pop-up: their 編輯 items, the store shortcut, and the key menu
// opened from the keyboard.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "app/texts/MessageTexts.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeyFieldsView.h"

namespace app {

void EditorWindow::InstallKeyCommands() {
  actions_->BuildKeyItems();
}

// Shift+F10 or the menu key on a key-name cell, or on a cell of the key shown: the key pop-up a
// right click on the key opens, under the cell, instead of the line edit's own menu with its own
// "復原" of the typing.
bool EditorWindow::KeyMenuFromKeyboard(QLineEdit* cell, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    // Caught as keys too: whether the platform turns them into a menu event differs.
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool menuKey = key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier;
    const bool shiftF10 = key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) return false;
  } else if (event->type() != QEvent::ContextMenu ||
             static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Mouse) {
    return false;
  }
  std::optional<int> slot = fields_->NameCellSlot(cell);
  if (!slot) {
    // In ASCII mode a data cell writes the name of the key pressed, the menu key's too.
    if (session_.Mode() == qf40::DisplayMode::Ascii) return false;
    if (!CurrentKeyValid()) return true;
    slot = session_.CurrentKey();
  }
  SelectSlot(*slot, Qt::RightButton);
  actions_->MoveOpenKeyMenu(cell->mapToGlobal(cell->rect().bottomLeft()));
  return true;
}

}  // namespace app
