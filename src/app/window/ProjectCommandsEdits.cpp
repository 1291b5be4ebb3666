// The undo history of the changes to the table, and the unsaved mark it takes back.
#include <QUndoStack>

#include "app/window/ProjectCommands.h"
#include "app/window/ProjectView.h"
#include "app/window/TableEdit.h"
#include "model/layouts.h"

namespace app {

void ProjectCommands::RecordEdit(const QString& what, const std::function<void()>& change) {
  // A list the user changed already shows its new item: the step starts from the one before.
  qf40::SessionSnapshot before = session_.Snapshot();
  before.lists = recordedLists_;
  change();
  qf40::SessionSnapshot after = session_.Snapshot();
  after.lists = view_.ShownLists();
  recordedLists_ = after.lists;
  if (after != before) {
    undoStack_->push(
        new app::TableEdit(what, before, std::move(after),
                           [this](const qf40::SessionSnapshot& state) { RestoreEdit(state); }));
  }
  ShowProjectState();
}

// The key the step acted on is shown as it was; a convert taken back brings back its picture and
// the note about keys outside it.
void ProjectCommands::RestoreEdit(const qf40::SessionSnapshot& snapshot) {
  session_.Restore(snapshot);
  view_.ShowLists(snapshot.lists);
  TakeShownListsAsRecorded();
  const auto layout = qf40::RecognizeLayout(session_.Table().record(qf40::kHeaderSlot));
  if (layout) view_.ShowRestoredLayout(*layout);
  view_.ShowRestoredSelection();
  view_.ShowCurrentKey();
}

void ProjectCommands::Undo() {
  if (!undoStack_->canUndo() || !view_.SettleTypedCells()) return;
  undoStack_->undo();
  AfterUndoOrRedo();
}

void ProjectCommands::Redo() {
  if (!undoStack_->canRedo() || !view_.SettleTypedCells()) return;
  undoStack_->redo();
  AfterUndoOrRedo();
}

// Back at the state last saved (or opened), the project no longer differs from its file.
void ProjectCommands::AfterUndoOrRedo() {
  session_.MarkChanged(!undoStack_->isClean());
  ShowProjectState();
}

void ProjectCommands::ForgetEdits() {
  undoStack_->clear();
  // Work that starts unsaved (a recovered copy) is in no file: no state of its history is saved.
  if (session_.Changed()) undoStack_->resetClean();
  TakeShownListsAsRecorded();
}

void ProjectCommands::TakeShownListsAsRecorded() {
  recordedLists_ = view_.ShownLists();
}

}  // namespace app
