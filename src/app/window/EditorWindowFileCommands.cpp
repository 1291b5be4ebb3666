// The file items beside the described ones, the window's drops, and where the focus lands.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStringList>

#include "app/ObjectNames.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorWindow.h"
#include "app/window/ProjectCommands.h"
#include "model/layouts.h"

namespace names = app::object_names;

namespace app {

void EditorWindow::BuildFileCommands() {
  QMenu* file = fileMenu_;

  saveAsItem_ = file->addAction(app::text::kSaveAsItem, this, &EditorWindow::SaveProjectAs);
  saveAsItem_->setObjectName(QString(names::kSaveAsItem));
  saveAsItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

  file->addSeparator();
  recentFilesMenu_ = file->addMenu(app::text::kRecentFilesMenu);
  recentFilesMenu_->setObjectName(QString(names::kRecentFilesMenu));
  recentFilesMenu_->menuAction()->setObjectName(QStringLiteral("RecentFilesMenuItem"));
  project_->KeepRecentFilesIn(*recentFilesMenu_);

  file->addSeparator();
  exitItem_ = file->addAction(app::text::kExitItem, this, &EditorWindow::ExitEditor);
  exitItem_->setObjectName(QString(names::kExitItem));
  exitItem_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  // Ctrl+N has no item of its own: the New submenu holds a choice per layout.
  auto* newLast = new QAction(this);
  newLast->setObjectName(QStringLiteral("NewLastLayoutItem"));
  newLast->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(newLast, &QAction::triggered, this, &EditorWindow::NewWithLastLayout);
  addAction(newLast);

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
  QMenu* newFile = newProjectMenu_;
  const QRect title = menuBar()->actionGeometry(fileMenu_->menuAction());
  newFile->popup(menuBar()->mapToGlobal(title.bottomLeft()));
  if (!newFile->actions().isEmpty()) newFile->setActiveAction(newFile->actions().first());
}

void EditorWindow::FocusFirstCell() {
  focusedCell_ = 0;
  dataCells_[0]->setFocus();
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
