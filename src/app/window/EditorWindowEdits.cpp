// Undo and redo of the changes to the table, and the question about cells typed into and
// not stored.
#include <QLineEdit>
#include <QUndoStack>

#include "app/dialogs/Dialogs.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/TableEdit.h"
#include "model/layouts.h"

namespace app {

namespace {

// Each step keeps two copies of the 13696-byte table: 200 steps take about 5 MB.
constexpr int kUndoSteps = 200;

}  // namespace

void EditorWindow::BuildEditMenu() {
  undoStack_ = new QUndoStack(this);
  undoStack_->setUndoLimit(kUndoSteps);

  actions_->BuildEditMenu();
  connect(undoStack_, &QUndoStack::undoTextChanged, actions_, &EditorActions::ShowUndoStep);
  connect(undoStack_, &QUndoStack::redoTextChanged, actions_, &EditorActions::ShowRedoStep);
  connect(undoStack_, &QUndoStack::canUndoChanged, actions_, &EditorActions::EnableUndo);
  connect(undoStack_, &QUndoStack::canRedoChanged, actions_, &EditorActions::EnableRedo);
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

void EditorWindow::RecordEdit(const QString& what, const std::function<void()>& change) {
  // A list the user changed already shows its new item: the step starts from the one before.
  qf40::SessionSnapshot before = session_.Snapshot();
  before.lists = recordedLists_;
  change();
  qf40::SessionSnapshot after = session_.Snapshot();
  after.lists = TransmissionLists();
  recordedLists_ = after.lists;
  if (after != before) {
    undoStack_->push(
        new app::TableEdit(what, before, std::move(after),
                           [this](const qf40::SessionSnapshot& state) { RestoreEdit(state); }));
  }
  SetTitle();
}

// The key the step acted on is shown as it was; a convert taken back brings back its picture and
// the note about keys outside it.
void EditorWindow::RestoreEdit(const qf40::SessionSnapshot& snapshot) {
  session_.Restore(snapshot);
  ShowTransmissionLists(snapshot.lists);
  const auto layout = qf40::RecognizeLayout(session_.Table().record(qf40::kHeaderSlot));
  if (layout && *layout != shownLayout_) {
    ShowLayoutPicture(*layout);
    NoteKeysOutside(*layout);
  }
  PaintSelection();
  ShowKey();
}

void EditorWindow::Undo() {
  if (!undoStack_->canUndo() || !SettleKeyEdit()) return;
  undoStack_->undo();
  AfterUndoOrRedo();
}

void EditorWindow::Redo() {
  if (!undoStack_->canRedo() || !SettleKeyEdit()) return;
  undoStack_->redo();
  AfterUndoOrRedo();
}

// Back at the state last saved (or opened), the project no longer differs from its file.
void EditorWindow::AfterUndoOrRedo() {
  session_.MarkChanged(!undoStack_->isClean());
  SetTitle();
}

void EditorWindow::ForgetEdits() {
  undoStack_->clear();
  recordedLists_ = TransmissionLists();
}

}  // namespace app
