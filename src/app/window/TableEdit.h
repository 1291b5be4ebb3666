// One change to the key table as an undoable step: the table and key before and after it.
#pragma once

#include <QUndoCommand>
#include <functional>

#include "model/editor_session.h"

namespace app {

class TableEdit final : public QUndoCommand {
 public:
  using Restore = std::function<void(const qf40::SessionSnapshot&)>;

  // The change has already been made when the step is recorded; `restore` puts a state back.
  TableEdit(const QString& text, qf40::SessionSnapshot before, qf40::SessionSnapshot after,
            Restore restore);

  void undo() override;
  void redo() override;

 private:
  qf40::SessionSnapshot before_;
  qf40::SessionSnapshot after_;
  Restore restore_;
  bool done_ = true;  // the first redo, on recording, has nothing left to do
};

}  // namespace app
