// The "編輯" menu, the key pop-up and the key shortcuts: their items and what they offer.
#include <QAction>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "app/ObjectNames.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorActions.h"
#include "app/window/MenuBuilding.h"

namespace names = app::object_names;

namespace app {

namespace {

// "復原" alone, or with the name of the step it takes back.
QString StepItemText(const QString& verb, const QString& step) {
  // For example, verb "復原" with step "X" gives "復原 X"; an empty step leaves the verb alone.
  return step.isEmpty() ? verb : verb + QLatin1Char(' ') + step;
}

}  // namespace

// Clear, LineSettings and Rename change the key's own data, so they need a key in use. Copy and
// Paste need only a shown key. Any other value falls through to false.
bool EditorActions::NeedsKeyInUse(KeyCommand command) {
  switch (command) {
    case KeyCommand::Clear:
    case KeyCommand::LineSettings:
    case KeyCommand::Rename:
      return true;
    case KeyCommand::Copy:
    case KeyCommand::Paste:
      break;
  }
  return false;
}

void EditorActions::BuildEditMenu() {
  // The window owns the menu. It is inserted before the Settings title, so it must run after
  // BuildMenuBar.
  auto* edit = new QMenu(app::text::kEditMenu, &window_);
  menu_building::NameMenu(edit, names::kEditMenu);
  // Beside the described menus, after "檔案(&F)" where desktop users look for it.
  window_.menuBar()->insertMenu(settingsMenu_->menuAction(), edit);
  editMenu_ = edit;

  undoItem_ = menu_building::AddItem(edit, names::kUndoItem, app::text::kUndo, this,
                                     &EditorActions::UndoChosen);
  undoItem_->setShortcut(QKeySequence::Undo);
  redoItem_ = menu_building::AddItem(edit, names::kRedoItem, app::text::kRedo, this,
                                     &EditorActions::RedoChosen);
  // Two redo shortcuts: Ctrl+Y and Ctrl+Shift+Z.
  redoItem_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // Both start disabled; EnableUndo and EnableRedo turn them on from the window's undo state.
  undoItem_->setEnabled(false);
  redoItem_->setEnabled(false);
}

// Each item is stored at the index of its command, so keyPopupItems_ follows KeyCommand order
// whatever the list order. PopUpKeyMenu and ShowServiceItems index it that way.
void EditorActions::BuildKeyPopup() {
  keyPopup_ = new QMenu(&window_);
  keyPopup_->setObjectName(QString(names::kKeyPopup));
  struct PopupItem {
    KeyCommand command;
    QLatin1StringView name;
    QString caption;
  };
  const std::array<PopupItem, 5> items = {{
      {KeyCommand::Clear, names::kClearKeyPopupItem, QStringLiteral("清除資料")},
      {KeyCommand::LineSettings, names::kKeyLineSettingsItem, QStringLiteral("改變鮑率")},
      {KeyCommand::Rename, names::kRenamePopupItem, QStringLiteral("改變名稱")},
      {KeyCommand::Copy, names::kCopyPopupItem, QStringLiteral("複製")},
      {KeyCommand::Paste, names::kPastePopupItem, QStringLiteral("貼上")},
  }};
  for (const PopupItem& item : items) {
    const KeyCommand command = item.command;
    keyPopupItems_[static_cast<std::size_t>(command)] =
        menu_building::AddItem(keyPopup_, item.name, item.caption, this,
                               [this, command] { emit KeyPopupChosen(command); });
  }
  // A technician's item: the service view shows it.
  keyPopupItems_[static_cast<std::size_t>(KeyCommand::LineSettings)]->setVisible(false);
  // A menu is a top-level window, which does not take its parent's font by default, so the
  // window's font is set on it.
  keyPopup_->setFont(window_.font());
}

// Needs BuildEditMenu first. Each item emits a step of +1 or -1, and the window picks the
// neighbouring key.
void EditorActions::BuildKeyWalkItems() {
  editMenu_->addSeparator();
  QAction* next = menu_building::AddItem(editMenu_, names::kNextKeyItem, app::text::kNextKey, this,
                                         [this] { emit NeighbourKeyChosen(1); });
  next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
  QAction* previous =
      menu_building::AddItem(editMenu_, names::kPreviousKeyItem, app::text::kPreviousKey, this,
                             [this] { emit NeighbourKeyChosen(-1); });
  previous->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
}

// Store has no menu item. Its two shortcuts cover the main Return key and the keypad Enter key,
// and adding it to the window activates them window-wide.
void EditorActions::BuildKeyItems() {
  auto* store = new QAction(this);
  store->setObjectName(QString(names::kStoreKeyShortcut));
  store->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  store->setShortcutContext(Qt::WindowShortcut);
  window_.addAction(store);
  connect(store, &QAction::triggered, this, &EditorActions::StoreKeyChosen);

  editMenu_->addSeparator();
  auto add = [this](QLatin1StringView name, const QString& caption, KeyCommand command) {
    return menu_building::AddItem(editMenu_, name, caption, this,
                                  [this, command] { emit KeyItemChosen(command); });
  };
  renameKeyItem_ = add(names::kRenameKeyItem, app::text::kRenameKeyItem, KeyCommand::Rename);
  renameKeyItem_->setShortcut(QKeySequence(Qt::Key_F2));
  copyKeyItem_ = add(names::kCopyKeyItem, app::text::kCopyKeyItem, KeyCommand::Copy);
  pasteKeyItem_ = add(names::kPasteKeyItem, app::text::kPasteKeyItem, KeyCommand::Paste);
  clearKeyItem_ = add(names::kClearKeyItem, app::text::kClearKeyItem, KeyCommand::Clear);
  // Lets the window refresh the key items on each opening, since their enabled state may be stale.
  connect(editMenu_, &QMenu::aboutToShow, this, &EditorActions::EditMenuOpening);
}

// Rename and Clear follow keyInUse; Copy and Paste follow keyShown. LineSettings has no item in
// this menu.
void EditorActions::EnableKeyItems(bool keyShown, bool keyInUse) {
  const std::array<std::pair<QAction*, KeyCommand>, 4> items = {{
      {renameKeyItem_, KeyCommand::Rename},
      {copyKeyItem_, KeyCommand::Copy},
      {pasteKeyItem_, KeyCommand::Paste},
      {clearKeyItem_, KeyCommand::Clear},
  }};
  for (const auto& [item, command] : items) {
    item->setEnabled(NeedsKeyInUse(command) ? keyInUse : keyShown);
  }
}

void EditorActions::ShowUndoStep(const QString& step) {
  undoItem_->setText(StepItemText(app::text::kUndo, step));
}

void EditorActions::ShowRedoStep(const QString& step) {
  redoItem_->setText(StepItemText(app::text::kRedo, step));
}

void EditorActions::EnableUndo(bool enabled) {
  undoItem_->setEnabled(enabled);
}

void EditorActions::EnableRedo(bool enabled) {
  redoItem_->setEnabled(enabled);
}

// The cast from index to KeyCommand relies on the command-ordered array. Only the items that need
// a key in use are changed; Copy and Paste stay as they are.
void EditorActions::PopUpKeyMenu(const QPoint& at, bool keyInUse) {
  for (std::size_t item = 0; item < keyPopupItems_.size(); ++item) {
    if (NeedsKeyInUse(static_cast<KeyCommand>(item))) keyPopupItems_[item]->setEnabled(keyInUse);
  }
  keyPopup_->popup(at);
}

void EditorActions::MoveOpenKeyMenu(const QPoint& at) {
  // The pop-up is never reopened here; only a visible one is moved.
  if (keyPopup_->isVisible()) keyPopup_->move(at);
}

}  // namespace app
