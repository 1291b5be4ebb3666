// Routes the mouse and key events of the cells, option boxes and the clear button to their
// handlers, and what the key's fields ask of the window.
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "app/ObjectNames.h"
#include "app/dialogs/AccountDialog.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeyFieldsView.h"
#include "app/window/PortCommands.h"
#include "app/window/ProjectCommands.h"

namespace names = app::object_names;

namespace app {

KeyFieldsView::Window EditorWindow::FieldsWindow() {
  return {
      .displayMode = [this] { return session_.Mode(); },
      .cellTyped = [this] { session_.NoteCellTyped(); },
      .keyEdited =
          [this] {
            session_.NoteKeyEdited();
            NoteUnsavedWork();
          },
      .nameCellPressed = [this](int slot, Qt::MouseButton button) { SelectSlot(slot, button); },
      .renameEntered = [this](int slot, const QString& name) { FinishRename(slot, name); },
      .accountKeysPressed =
          [this] {
            if (accountDialog_ == nullptr) return false;
            accountDialog_->ShowModal();
            return true;
          },
      .showError =
          [this](const QString& text) {
            dialogs_.Message(this, app::text::kErrorTitle, text, Dialogs::Icon::Error);
          },
      .buildTestSendControls = [this](QWidget* client,
                                      int top) { BuildTestSendControls(client, top); },
  };
}

void EditorWindow::InstallHandlers() {
  for (QLineEdit* cell : client_->findChildren<QLineEdit*>()) cell->installEventFilter(this);
  fields_->RouteEventsTo(this);

  connect(fields_, &KeyFieldsView::StoreClicked, this, &EditorWindow::StoreKey);
  connect(fields_, &KeyFieldsView::ClearClicked, this, &EditorWindow::ClearKeyAsked);
  connect(fields_, &KeyFieldsView::TransmissionListChosen, this,
          &EditorWindow::TransmissionListsChanged);
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  // A file dropped on a cell opens it instead of typing its path into the cell.
  if (project_->FileDropEvent(event)) return true;
  if (auto* cell = qobject_cast<QLineEdit*>(watched)) {
    // Undo and redo in a cell take back changes to the table, not the cell's own typing.
    if (event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
          (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier)) {
        event->ignore();
        return true;
      }
    }
    if (KeyMenuFromKeyboard(cell, event)) return true;
    return fields_->FieldEvent(cell, event);
  }
  if (fields_->FieldEvent(watched, event)) return true;
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace app
