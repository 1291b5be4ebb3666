// The 編輯 menu, and the question about cells typed into and not stored.
#include <QAction>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "app/ObjectNames.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorWindow.h"
#include "app/window/ProjectCommands.h"

namespace names = app::object_names;

namespace app {

void EditorWindow::BuildEditMenu() {
  auto* edit = new QMenu(app::text::kEditMenu, this);
  edit->setObjectName(QString(names::kEditMenu));
  edit->menuAction()->setObjectName(QStringLiteral("EditMenuItem"));
  // Beside the described menus, after "檔案(&F)" where desktop users look for it.
  menuBar()->insertMenu(settingsMenu_->menuAction(), edit);
  editMenu_ = edit;

  undoItem_ = edit->addAction(app::text::kUndo, this, &EditorWindow::Undo);
  undoItem_->setObjectName(QStringLiteral("UndoItem"));
  undoItem_->setShortcut(QKeySequence::Undo);
  redoItem_ = edit->addAction(app::text::kRedo, this, &EditorWindow::Redo);
  redoItem_->setObjectName(QStringLiteral("RedoItem"));
  redoItem_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

  auto name = [](QAction* item, const QString& verb, const QString& step) {
    item->setText(step.isEmpty() ? verb : verb + QLatin1Char(' ') + step);
  };
  connect(project_, &ProjectCommands::undoTextChanged, this,
          [this, name](const QString& step) { name(undoItem_, app::text::kUndo, step); });
  connect(project_, &ProjectCommands::redoTextChanged, this,
          [this, name](const QString& step) { name(redoItem_, app::text::kRedo, step); });
  connect(project_, &ProjectCommands::canUndoChanged, undoItem_, &QAction::setEnabled);
  connect(project_, &ProjectCommands::canRedoChanged, redoItem_, &QAction::setEnabled);
  undoItem_->setEnabled(false);
  redoItem_->setEnabled(false);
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
