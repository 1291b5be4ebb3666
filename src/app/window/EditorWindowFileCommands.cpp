// The file items beside the described ones, the window's drops, and where the focus lands.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QStringList>

#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeyFieldsView.h"
#include "app/window/ProjectCommands.h"
#include "model/layouts.h"

namespace app {

void EditorWindow::BuildFileCommands() {
  actions_->BuildFileItems();
  project_->KeepRecentFilesIn(*actions_->RecentFilesMenu());

  setAcceptDrops(true);
}

void EditorWindow::ExitEditor() {
  close();
}

void EditorWindow::NewWithLastLayout() {
  if (shownLayout_ >= 0) {
    NewProject(shownLayout_);
    return;
  }
  // No layout yet: the New submenu opens under "檔案" for the user to choose one.
  actions_->OpenNewProjectMenu();
}

void EditorWindow::NoteKeysOutside(int layout) {
  const std::vector<int> outside = qf40::KeysInUseOutside(session_.Table(), layout);
  if (outside.empty()) {
    // A note about an earlier conversion would now be wrong.
    if (!keysOutsideNote_.isEmpty() && statusBar()->currentMessage() == keysOutsideNote_) {
      statusBar()->clearMessage();
    }
    keysOutsideNote_.clear();
    return;
  }
  QStringList keys;
  for (int slot : outside) keys.append(QString::number(slot + 1));
  const qf40::LayoutInfo& target = qf40::Layout(layout);
  keysOutsideNote_ = app::text::kKeysOutsideNote.arg(keys.join(QStringLiteral("、")),
                                                     app::FromUtf8(qf40::ModelName(target.model)),
                                                     app::FromUtf8(target.caption));
  statusBar()->setSizeGripEnabled(false);  // the window keeps its fixed size
  statusBar()->showMessage(keysOutsideNote_);
}

void EditorWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!project_->FileDropEvent(event)) QMainWindow::dragEnterEvent(event);
}

void EditorWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!project_->FileDropEvent(event)) QMainWindow::dragMoveEvent(event);
}

void EditorWindow::dropEvent(QDropEvent* event) {
  if (!project_->FileDropEvent(event)) QMainWindow::dropEvent(event);
}

}  // namespace app
