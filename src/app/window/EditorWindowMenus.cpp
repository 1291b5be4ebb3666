// What the menus report, connected to the window's commands.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/ObjectNames.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/MenuBuilding.h"
#include "model/layouts.h"
#include "model/record_lifecycle.h"

namespace names = app::object_names;

namespace app {

void EditorWindow::ConnectActions() {
  // Each menu signal is wired to a window slot or a lambda, so actions_ and fields_ must already
  // exist when this runs.
  EditorActions* actions = actions_;
  connect(actions, &EditorActions::NewProjectChosen, this, &EditorWindow::NewProject);
  connect(actions, &EditorActions::NewWithLastLayoutChosen, this, &EditorWindow::NewWithLastLayout);
  connect(actions, &EditorActions::OpenChosen, this, &EditorWindow::OpenProject);
  connect(actions, &EditorActions::SaveChosen, this, &EditorWindow::SaveProject);
  connect(actions, &EditorActions::SaveAsChosen, this, &EditorWindow::SaveProjectAs);
  connect(actions, &EditorActions::ExportSheetChosen, this, &EditorWindow::ExportKeySheet);
  connect(actions, &EditorActions::PrintSheetChosen, this, &EditorWindow::PrintKeySheet);
  connect(actions, &EditorActions::ExitChosen, this, &EditorWindow::ExitEditor);

  connect(actions, &EditorActions::UndoChosen, this, &EditorWindow::Undo);
  connect(actions, &EditorActions::RedoChosen, this, &EditorWindow::Redo);
  connect(actions, &EditorActions::NeighbourKeyChosen, this, &EditorWindow::SelectNeighbourKey);
  connect(actions, &EditorActions::KeyPopupChosen, this, &EditorWindow::RunKeyCommand);
  // A key counts as in use when one is selected and its record is not unused. Both the item filter
  // and the Edit menu's enabling below share this test.
  auto keyInUse = [this] { return CurrentKeyValid() && !qf40::IsUnused(CurrentRecord()); };
  connect(actions, &EditorActions::KeyItemChosen, this, [this, keyInUse](KeyCommand command) {
    // The items were enabled when the menu last opened; their shortcuts reach any key.
    if (!CurrentKeyValid() || (EditorActions::NeedsKeyInUse(command) && !keyInUse())) return;
    RunKeyCommand(command);
  });
  // The Edit menu's key items are enabled from the state at the moment the menu opens, which is
  // why the shortcuts above check again.
  connect(actions, &EditorActions::EditMenuOpening, this,
          [this, keyInUse] { actions_->EnableKeyItems(CurrentKeyValid(), keyInUse()); });
  // The store shortcut clicks the store button itself, so it follows the same path as a mouse
  // click.
  connect(actions, &EditorActions::StoreKeyChosen, fields_, &KeyFieldsView::ClickStoreButton);

  connect(actions, &EditorActions::PortMenuChosen, this, &EditorWindow::ShowPortMenu);
  connect(actions, &EditorActions::ConvertChosen, this, &EditorWindow::ConvertProject);
  // The convert item of the layout in hand is ticked, none before a layout.
  connect(actions, &EditorActions::ConvertMenuOpening, this, [this] {
    // The header slot's record decides which layout RecognizeLayout reports and so which convert
    // item is ticked.
    actions_->TickLayout(qf40::RecognizeLayout(session_.Table().record(qf40::kHeaderSlot)));
  });
  connect(actions, &EditorActions::UploadChosen, this, &EditorWindow::ShowUploadDialog);
  connect(actions, &EditorActions::TestChosen, this, &EditorWindow::ShowTestDialog);
  connect(actions, &EditorActions::DisplayModeChosen, this, [this](qf40::DisplayMode mode) {
    SwitchDisplayMode(mode);
    // The chosen item ticked itself; a switch the question stopped keeps the mode in hand.
    actions_->TickDisplayMode(session_.Mode());
  });
  connect(actions, &EditorActions::KeyboardChosen, this, &EditorWindow::ShowKeyboard);
  connect(actions, &EditorActions::VersionChosen, this, &EditorWindow::ShowVersion);
}

// Clear from a menu goes to ClearKeyFromMenu, which always asks, unlike the button's clear. Pop-up
// choices arrive here directly, without the key-in-use filter that the Edit items pass through.
void EditorWindow::RunKeyCommand(KeyCommand command) {
  switch (command) {
    case KeyCommand::Clear:
      ClearKeyFromMenu();
      break;
    case KeyCommand::LineSettings:
      ShowKeyLineSettings();
      break;
    case KeyCommand::Rename:
      StartRename();
      break;
    case KeyCommand::Copy:
      CopyKey();
      break;
    case KeyCommand::Paste:
      PasteKey();
      break;
  }
}

void EditorWindow::BuildPopupMenus() {
  actions_->BuildKeyPopup();
}

}  // namespace app
