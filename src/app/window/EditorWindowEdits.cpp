// The 編輯 menu, and the question about cells typed into and not stored.
#include <QLineEdit>

#include "app/dialogs/Dialogs.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/ProjectCommands.h"

namespace app {

void EditorWindow::BuildEditMenu() {
  actions_->BuildEditMenu();
  connect(project_, &ProjectCommands::undoTextChanged, actions_, &EditorActions::ShowUndoStep);
  connect(project_, &ProjectCommands::redoTextChanged, actions_, &EditorActions::ShowRedoStep);
  connect(project_, &ProjectCommands::canUndoChanged, actions_, &EditorActions::EnableUndo);
  connect(project_, &ProjectCommands::canRedoChanged, actions_, &EditorActions::EnableRedo);
}

QString EditorWindow::KeyNumberText() const {
  return QString::number(session_.CurrentKey() + 1);
}

bool EditorWindow::SettleKeyEdit() {
  if (!session_.KeyEditPending() || !CurrentKeyValid()) return true;
  switch (dialogs_.QuestionWithCancel(this, app::text::kQuestionTitle,
                                      app::text::kKeyEditQuestion.arg(KeyNumberText()))) {
    case Dialogs::Answer::Yes:
      // A store refused by its checks keeps the user on the key with its message.
      StoreKey();
      return !session_.KeyEditPending();
    case Dialogs::Answer::No:
      // The fields show the key as stored again, as a save or an upload then takes it.
      session_.DropKeyEdit();
      ShowKey();
      return true;
    case Dialogs::Answer::Cancel:
      break;
  }
  return false;
}

}  // namespace app
