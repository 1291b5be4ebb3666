// Routes the mouse and key events of the cells, pictures, option boxes and the clear button to
// their handlers, and what the key's fields ask of the window.
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "app/ObjectNames.h"
#include "app/dialogs/AccountDialog.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorWindow.h"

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
  for (QLabel* picture : keypadPictures_) picture->installEventFilter(this);
  fields_->RouteEventsTo(this);
  sendButton_->installEventFilter(this);

  connect(fields_, &KeyFieldsView::StoreClicked, this, &EditorWindow::StoreKey);
  connect(fields_, &KeyFieldsView::ClearClicked, this, &EditorWindow::ClearKeyAsked);
  // Space on "發" presses and releases it; the mouse goes through SendButtonEvent.
  connect(sendButton_, &QPushButton::pressed, this, &EditorWindow::SendPressed);
  connect(sendButton_, &QPushButton::released, this, &EditorWindow::SendReleased);
  connect(fields_, &KeyFieldsView::TransmissionListChosen, this,
          &EditorWindow::TransmissionListsChanged);
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == settingsMenu_) NoteMenuInput(event);
  // A file dropped on a cell opens it instead of typing its path into the cell.
  if (FileDropEvent(event)) return true;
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
  if (auto* picture = qobject_cast<QLabel*>(watched)) {
    if (const auto it = std::ranges::find(keypadPictures_, picture); it != keypadPictures_.end()) {
      return PictureEvent(static_cast<int>(it - keypadPictures_.begin()), event);
    }
    return false;
  }
  if (watched == sendButton_) return SendButtonEvent(event);
  if (fields_->FieldEvent(watched, event)) return true;
  return QMainWindow::eventFilter(watched, event);
}

namespace {
// A double click arrives in place of the second press.
bool IsPress(const QEvent* event) {
  return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
}
}  // namespace

// Any mouse button presses "發", and only letting go releases it: a button of its own would
// take the left button only and count leaving it while held as a release.
bool EditorWindow::SendButtonEvent(QEvent* event) {
  if (IsPress(event)) {
    sendButton_->setDown(true);
    SendPressed();
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    sendButton_->setDown(false);
    SendReleased();
    return true;
  }
  // Moving off and back while held changes nothing.
  return event->type() == QEvent::MouseMove;
}

bool EditorWindow::PictureEvent(int layout, QEvent* event) {
  if (!IsPress(event)) return false;
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();
  KeypadPicturePressed(qf40::Layout(layout).model, mouse->button(), mouse->modifiers(), at.x(),
                       at.y());
  return true;
}

}  // namespace app
