// The key commands beside the key pop-up: their 編輯 items, the store shortcut, and the key menu
// opened from the keyboard.
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <algorithm>

#include "app/texts/MessageTexts.h"
#include "app/window/EditorWindow.h"
#include "model/record_lifecycle.h"

namespace app {

void EditorWindow::InstallKeyCommands() {
  auto* store = new QAction(this);
  store->setObjectName(QStringLiteral("StoreKeyShortcut"));
  store->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  store->setShortcutContext(Qt::WindowShortcut);
  addAction(store);
  connect(store, &QAction::triggered, fields_, &KeyFieldsView::ClickStoreButton);

  QMenu* edit = editMenu_;
  edit->addSeparator();
  auto add = [this, edit](const char* name, const QString& text, void (EditorWindow::*handler)(),
                          bool usedKeyOnly) {
    QAction* item = edit->addAction(text);
    item->setObjectName(QString::fromLatin1(name));
    // As in the key pop-up, a key not in use has no name or data to rename or clear.
    connect(item, &QAction::triggered, this, [this, handler, usedKeyOnly] {
      if (!CurrentKeyValid() || (usedKeyOnly && qf40::IsUnused(CurrentRecord()))) return;
      (this->*handler)();
    });
    return item;
  };
  add("RenameKeyItem", app::text::kRenameKeyItem, &EditorWindow::StartRename, true)
      ->setShortcut(QKeySequence(Qt::Key_F2));
  add("CopyKeyItem", app::text::kCopyKeyItem, &EditorWindow::CopyKey, false);
  add("PasteKeyItem", app::text::kPasteKeyItem, &EditorWindow::PasteKey, false);
  add("ClearKeyItem", app::text::kClearKeyItem, &EditorWindow::ClearKeyFromMenu, true);
  connect(edit, &QMenu::aboutToShow, this, &EditorWindow::EnableKeyItems);
}

void EditorWindow::EnableKeyItems() {
  const bool key = CurrentKeyValid();
  const bool used = key && !qf40::IsUnused(CurrentRecord());
  for (const char* name : {"RenameKeyItem", "ClearKeyItem"}) {
    findChild<QAction*>(QString::fromLatin1(name))->setEnabled(used);
  }
  for (const char* name : {"CopyKeyItem", "PasteKeyItem"}) {
    findChild<QAction*>(QString::fromLatin1(name))->setEnabled(key);
  }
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
  if (keyPopup_->isVisible()) keyPopup_->move(cell->mapToGlobal(cell->rect().bottomLeft()));
  return true;
}

}  // namespace app
