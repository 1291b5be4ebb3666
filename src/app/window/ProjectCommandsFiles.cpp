// Project files: new, open, save, recent projects, drops, and the unsaved-changes question.
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUndoStack>
#include <QWidget>

#include "app/desktop/EditorSettings.h"
#include "app/desktop/FileNames.h"
#include "app/desktop/ProjectDrop.h"
#include "app/desktop/RecentFiles.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/FileDialogStart.h"
#include "app/texts/MessageTexts.h"
#include "app/texts/RefusalReason.h"
#include "app/window/ProjectCommands.h"
#include "app/window/ProjectView.h"
#include "model/project_file.h"

namespace app {

namespace {

std::string ProjectPathBytes(const QString& path) {
  return app::FileNameBytes(path).toStdString();
}

}  // namespace

ProjectCommands::Unsaved ProjectCommands::SettleUnsavedChanges() {
  if (!session_.Changed()) return Unsaved::None;
  switch (dialogs_.QuestionWithCancel(window_, app::text::kQuestionTitle,
                                      app::text::kSaveChangesQuestion)) {
    case Dialogs::Answer::Yes:
      // A cancelled or failed save stops the command, so the edits can still be kept.
      return SaveInPlaceOrAsk() == SaveOutcome::Saved ? Unsaved::Saved : Unsaved::Stop;
    case Dialogs::Answer::No:
      return Unsaved::Dropped;
    case Dialogs::Answer::Cancel:
      break;
  }
  return Unsaved::Stop;
}

bool ProjectCommands::MayLeaveProject() {
  return view_.SettleTypedCells() && SettleUnsavedChanges() != Unsaved::Stop;
}

bool ProjectCommands::PrepareNewProject() {
  if (!view_.SettleTypedCells()) return false;
  const Unsaved settled = SettleUnsavedChanges();
  if (settled == Unsaved::Stop) return false;
  view_.HideCover();
  // After a save the project keeps the name it was saved under.
  session_.StartNewProject(/*keepFileName=*/settled == Unsaved::Saved);
  ForgetEdits();
  ShowProjectState();
  view_.ClearKeyCells();
  view_.ShowCurrentKey();
  view_.ShowUploadItem();
  return true;
}

void ProjectCommands::OpenProject() {
  // Cancelling the open dialog keeps the edits marked as unsaved.
  if (MayLeaveProject()) LoadProject();
}

void ProjectCommands::OpenProjectFile(const QString& path) {
  LoadProjectFrom(path);
}

void ProjectCommands::OpenAfterQuestion(const QString& path) {
  if (MayLeaveProject()) LoadProjectFrom(path);
}

bool ProjectCommands::SaveProject() {
  // A save takes what the fields show: typed cells are stored or dropped first.
  if (!view_.SettleTypedCells()) return false;
  return SaveInPlaceOrAsk() == SaveOutcome::Saved;
}

void ProjectCommands::SaveProjectAs() {
  if (!view_.SettleTypedCells()) return;
  SaveThroughDialog();
}

// The own file is replaced without a question only while it is what the editor read or wrote
// last: another program's (or another editor's) changes are never overwritten silently.
ProjectCommands::SaveOutcome ProjectCommands::SaveInPlaceOrAsk() {
  if (RefuseSaveWithoutProject()) return SaveOutcome::Failed;
  const std::optional<std::string> own = session_.InPlaceSaveTarget();
  if (!own) return SaveThroughDialog();
  const QString path = app::FileNameFromBytes(QByteArray::fromStdString(*own));
  using Obstacle = qf40::EditorSession::InPlaceObstacle;
  switch (session_.InPlaceSaveObstacle()) {
    case Obstacle::None:
      break;
    case Obstacle::ReadOnly:
      if (dialogs_.Choice(window_, app::text::kErrorTitle, app::text::kReadOnlyFile.arg(path),
                          app::text::kSaveAsButton, {}) == Dialogs::Answer::Yes) {
        return SaveThroughDialog();
      }
      return SaveOutcome::Cancelled;
    case Obstacle::ChangedOnDisk:
      switch (dialogs_.Choice(window_, app::text::kQuestionTitle,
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

ProjectCommands::SaveOutcome ProjectCommands::SaveThroughDialog() {
  if (RefuseSaveWithoutProject()) return SaveOutcome::Failed;
  const std::optional<QString> chosen =
      dialogs_.SaveFileName(window_, DialogStartFor(session_.SaveProposal()));
  if (!chosen) return SaveOutcome::Cancelled;
  return SaveTo(*chosen);
}

bool ProjectCommands::RefuseSaveWithoutProject() {
  if (session_.CanSave()) return false;
  dialogs_.Message(window_, app::text::kErrorTitle, app::text::kNoLayoutToSave,
                   Dialogs::Icon::Error);
  return true;
}

ProjectCommands::SaveOutcome ProjectCommands::SaveTo(const QString& path, bool inPlace) {
  if (const auto failure = session_.Save(ProjectPathBytes(path), view_.ShownProjectSettings())) {
    QString text = app::text::kSaveFailed.arg(path, QString::fromStdString(*failure));
    if (inPlace) text += QLatin1Char('\n') + app::text::kSaveElsewhereHint;
    dialogs_.Message(window_, app::text::kErrorTitle, text, Dialogs::Icon::Error);
    return SaveOutcome::Failed;
  }
  undoStack_->setClean();
  ShowProjectState();
  RememberProjectFile(path);
  return SaveOutcome::Saved;
}

bool ProjectCommands::LoadProject() {
  const std::optional<QString> chosen =
      dialogs_.OpenFileName(window_, DialogStartFor(session_.FileName()));
  if (!chosen) return false;
  LoadProjectFrom(*chosen);
  return true;
}

void ProjectCommands::LoadProjectFrom(const QString& path) {
  const qf40::LoadedProject loaded = qf40::LoadProjectFile(ProjectPathBytes(path));
  const qf40::LoadResult result =
      session_.Load(ProjectPathBytes(path), loaded, view_.NewKeyLineSettings());
  ForgetEdits();
  ShowLoadedLists(result);
  view_.ShowCurrentKey();
  ShowProjectState();

  if (!result.accepted) {
    view_.ShowCover(app::text::kVersionError + QLatin1Char('\n') + app::RefusalReason(loaded),
                    QString::fromStdString(qf40::DescribeVerdict(loaded)), /*shown=*/true);
  } else if (session_.Document().AdvancedOpen()) {
    view_.ShowCover(app::text::kAdvancedOpened, QString(), /*shown=*/true);
  } else {
    view_.ShowCover(app::text::kFileOpened, QString(), /*shown=*/false);
  }

  view_.ShowUploadItem();
  if (result.layout) view_.ShowAppliedLayout(*result.layout, result.keyPrepared);
  if (result.accepted) {
    RememberProjectFile(path);
    // Behind the advanced cover typing would go into cells nobody sees.
    if (!view_.CoverShown() && session_.HasCurrentKey()) view_.FocusFirstKeyCell();
  }
}

// A file too short for the settings block leaves the lists as they were.
void ProjectCommands::ShowLoadedLists(const qf40::LoadResult& result) {
  if (!result.settings) return;
  const qf40::ProjectSettings& settings = *result.settings;
  view_.ShowLists({.baud = settings.baud,
                   .parity = settings.parity,
                   .dataBits = settings.dataBits,
                   .stopBits = settings.stopBits});
  TakeShownListsAsRecorded();
}

// The folder used last is that of the last project opened or saved, whichever way.
void ProjectCommands::RememberProjectFile(const QString& path) {
  settings_.AddRecentFile(path);
  settings_.SetLastFolder(app::FolderOf(path));
}

QString ProjectCommands::DialogStartFor(const std::string& name) const {
  return app::DialogStart(app::FileNameFromBytes(QByteArray::fromStdString(name)),
                          settings_.LastFolder());
}

void ProjectCommands::KeepRecentFilesIn(QMenu& menu) {
  // Filled as it opens, so a file deleted meanwhile shows greyed.
  auto fill = [this, &menu] {
    app::FillRecentFilesMenu(menu, settings_.RecentFiles(),
                             [this](const QString& path) { OpenAfterQuestion(path); });
  };
  connect(&menu, &QMenu::aboutToShow, this, fill);
  fill();
}

bool ProjectCommands::FileDropEvent(QEvent* event) {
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
      dialogs_.Message(window_, app::text::kErrorTitle, dropped.problem, Dialogs::Icon::Error);
      return;
    }
    OpenAfterQuestion(dropped.file);
  });
  return true;
}

}  // namespace app
