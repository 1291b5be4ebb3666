// The file habits of desktop editors beside the described items: saving in place, "另存新檔...",
// the recent projects, opening a dropped file, "結束", Ctrl+N, and where the focus lands.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStringList>
#include <QTimer>

#include "app/ObjectNames.h"
#include "app/desktop/EditorSettings.h"
#include "app/desktop/FileNames.h"
#include "app/desktop/ProjectDrop.h"
#include "app/desktop/RecentFiles.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/FileDialogStart.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorWindow.h"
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
  // Filled as it opens, so a file deleted meanwhile shows greyed.
  auto fill = [this] {
    app::FillRecentFilesMenu(*recentFilesMenu_, settings_.RecentFiles(),
                             [this](const QString& path) { OpenAfterQuestion(path); });
  };
  connect(recentFilesMenu_, &QMenu::aboutToShow, this, fill);
  fill();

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

// The own file is replaced without a question only while it is what the editor read or wrote
// last: another program's (or another editor's) changes are never overwritten silently.
EditorWindow::SaveOutcome EditorWindow::SaveInPlaceOrAsk() {
  if (RefuseSaveWithoutProject()) return SaveOutcome::Failed;
  const std::optional<std::string> own = session_.InPlaceSaveTarget();
  if (!own) return SaveThroughDialog();
  const QString path = app::FileNameFromBytes(QByteArray::fromStdString(*own));
  using Obstacle = qf40::EditorSession::InPlaceObstacle;
  switch (session_.InPlaceSaveObstacle()) {
    case Obstacle::None:
      break;
    case Obstacle::ReadOnly:
      if (dialogs_.Choice(this, app::text::kErrorTitle, app::text::kReadOnlyFile.arg(path),
                          app::text::kSaveAsButton, {}) == Dialogs::Answer::Yes) {
        return SaveThroughDialog();
      }
      return SaveOutcome::Cancelled;
    case Obstacle::ChangedOnDisk:
      switch (dialogs_.Choice(this, app::text::kQuestionTitle,
                              app::text::kChangedOnDiskQuestion.arg(path),
                              app::text::kOverwriteButton, app::text::kSaveAsButton)) {
        case Dialogs::Answer::Yes:
          break;
        case Dialogs::Answer::No:
          return SaveThroughDialog();
        case Dialogs::Answer::Cancel:
          return SaveOutcome::Cancelled;
      }
      break;
  }
  return SaveTo(path, /*inPlace=*/true);
}

void EditorWindow::SaveProjectAs() {
  if (!SettleKeyEdit()) return;
  SaveThroughDialog();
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

void EditorWindow::OpenAfterQuestion(const QString& path) {
  if (!SettleKeyEdit() || SettleUnsavedChanges() == Unsaved::Stop) return;
  LoadProjectFrom(path);
}

// The folder used last is that of the last project opened or saved, whichever way.
void EditorWindow::RememberProjectFile(const QString& path) {
  settings_.AddRecentFile(path);
  settings_.SetLastFolder(app::FolderOf(path));
}

QString EditorWindow::DialogStartFor(const std::string& name) const {
  return app::DialogStart(app::FileNameFromBytes(QByteArray::fromStdString(name)),
                          settings_.LastFolder());
}

void EditorWindow::FocusFirstCell() {
  fields_->FocusDataCell(0);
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

bool EditorWindow::FileDropEvent(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
  auto* drop = static_cast<QDropEvent*>(event);
  if (drop->mimeData() == nullptr || !app::OffersFiles(*drop->mimeData())) return false;
  drop->acceptProposedAction();
  if (type != QEvent::Drop) return true;

  // Boxes wait until the drop is over: the program the file came from waits for its end.
  const app::DroppedProject dropped = app::ChooseDroppedProject(drop->mimeData()->urls());
  QTimer::singleShot(0, this, [this, dropped] {
    if (dropped.file.isEmpty()) {
      dialogs_.Message(this, app::text::kErrorTitle, dropped.problem, Dialogs::Icon::Error);
      return;
    }
    OpenAfterQuestion(dropped.file);
  });
  return true;
}

void EditorWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!FileDropEvent(event)) QMainWindow::dragEnterEvent(event);
}

void EditorWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!FileDropEvent(event)) QMainWindow::dragMoveEvent(event);
}

void EditorWindow::dropEvent(QDropEvent* event) {
  if (!FileDropEvent(event)) QMainWindow::dropEvent(event);
}

}  // namespace app
