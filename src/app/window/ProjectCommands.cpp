// The project commands' shared state: the one place the title and the unsaved mark are shown.
#include "app/window/ProjectCommands.h"

#include <QUndoStack>
#include <QWidget>

#include "app/desktop/FileNames.h"
#include "app/texts/VersionInfo.h"
#include "app/window/ProjectView.h"
#include "app/window/RecoveryKeeper.h"

namespace app {

namespace {

// Each step keeps two copies of the 13696-byte table: 200 steps take about 5 MB.
constexpr int kUndoSteps = 200;

}  // namespace

ProjectCommands::ProjectCommands(qf40::EditorSession& session, ProjectView& view, Dialogs& dialogs,
                                 app::EditorSettings& settings, QWidget* window)
    : QObject(window),
      session_(session),
      view_(view),
      dialogs_(dialogs),
      settings_(settings),
      window_(window) {
  recovery_ = new app::RecoveryKeeper(
      [this](std::chrono::system_clock::time_point lastChange) {
        return RecoveryCopyNow(lastChange);
      },
      [this](const QString& text) { view_.ShowStatusNote(text); }, this);

  undoStack_ = new QUndoStack(this);
  undoStack_->setUndoLimit(kUndoSteps);
  connect(undoStack_, &QUndoStack::undoTextChanged, this, &ProjectCommands::undoTextChanged);
  connect(undoStack_, &QUndoStack::redoTextChanged, this, &ProjectCommands::redoTextChanged);
  connect(undoStack_, &QUndoStack::canUndoChanged, this, &ProjectCommands::canUndoChanged);
  connect(undoStack_, &QUndoStack::canRedoChanged, this, &ProjectCommands::canRedoChanged);
}

QString ProjectCommands::TitlePrefix() {
  return QString::fromUtf8(app::kWindowTitlePrefix);
}

void ProjectCommands::ShowProjectState() {
  // "*" before the name while the project differs from its file.
  const QString mark = session_.Changed() ? QStringLiteral("*") : QString();
  view_.ShowTitle(TitlePrefix() + mark +
                  app::FileNameFromBytes(QByteArray::fromStdString(session_.FileName())));
  view_.ShowProjectItems();
  NoteUnsavedWork();
}

void ProjectCommands::NoteUnsavedWork() {
  if (recovery_ != nullptr) recovery_->WorkChanged(session_.Changed() || session_.KeyEditPending());
}

}  // namespace app
