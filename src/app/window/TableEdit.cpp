// One change to the key table as an undoable step.
#include "app/window/TableEdit.h"

namespace app {

TableEdit::TableEdit(const QString& text, qf40::SessionSnapshot before, qf40::SessionSnapshot after,
                     Restore restore)
    : QUndoCommand(text),
      before_(std::move(before)),
      after_(std::move(after)),
      restore_(std::move(restore)) {}

void TableEdit::undo() {
  restore_(before_);
}

void TableEdit::redo() {
  if (done_) {
    done_ = false;
    return;
  }
  restore_(after_);
}

}  // namespace app
