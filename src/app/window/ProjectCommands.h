// ProjectCommands: the project's files, its undo history, its recovery copy, title and mark.
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <string>

#include "model/editor_session.h"
#include "model/key_fields.h"
#include "model/recovery_folder.h"

class QEvent;
class QMenu;
class QUndoStack;
class QWidget;

namespace app {

class Dialogs;

class EditorSettings;
class ProjectView;
class RecoveryKeeper;

class ProjectCommands : public QObject {
  Q_OBJECT

 public:
  // `window` owns the part and the boxes it shows; the session is the window's.
  ProjectCommands(qf40::EditorSession& session, ProjectView& view, Dialogs& dialogs,
                  app::EditorSettings& settings, QWidget* window);

  static QString TitlePrefix();
  // The one place the title and the unsaved mark are shown: after every change of either.
  void ShowProjectState();
  // After every change of the project or of typed cells, for the recovery copy.
  void NoteUnsavedWork();

  // Undo history (ProjectCommandsEdits.cpp).
  // Runs a change to the table as one undoable step named `what`.
  void RecordEdit(const QString& what, const std::function<void()>& change);
  void Undo();
  void Redo();
  // A fresh history: after new, open and a display-mode switch the steps before are gone.
  void ForgetEdits();
  // The lists as shown are where the next list change's step starts.
  void TakeShownListsAsRecorded();

  // File commands (ProjectCommandsFiles.cpp).
  void OpenProject();
  bool SaveProject();
  void SaveProjectAs();
  void OpenProjectFile(const QString& path);
  // A project from "最近開啟的檔案" or a drop, after the question about unsaved changes.
  void OpenAfterQuestion(const QString& path);
  // Typed cells and unsaved changes settled before the project is left; false to stay.
  bool MayLeaveProject();
  // Settles as MayLeaveProject, then an empty project before its layout.
  bool PrepareNewProject();
  // Fills `menu` with the recent projects each time it opens.
  void KeepRecentFilesIn(QMenu& menu);
  // A drop of files anywhere on the window, cells included; false for any other event.
  bool FileDropEvent(QEvent* event);

  // Crash recovery (ProjectCommandsRecovery.cpp).
  void StartRecovery(const QString& folder);
  // The window closes with nothing left unsaved.
  void WorkSettled();

 signals:
  void undoTextChanged(const QString& step);
  void redoTextChanged(const QString& step);
  void canUndoChanged(bool can);
  void canRedoChanged(bool can);

 private:
  enum class SaveOutcome { Saved, Cancelled, Failed };
  // What became of unsaved changes before a command that would drop them.
  enum class Unsaved { None, Saved, Dropped, Stop };

  void RestoreEdit(const qf40::SessionSnapshot& snapshot);
  void AfterUndoOrRedo();
  void ShowLoadedLists(const qf40::LoadResult& result);

  Unsaved SettleUnsavedChanges();
  bool LoadProject();
  void LoadProjectFrom(const QString& path);
  // Into the project's own file without a dialog; a project without one asks where.
  SaveOutcome SaveInPlaceOrAsk();
  SaveOutcome SaveThroughDialog();
  // `inPlace`: into the project's own file, chosen by no dialog.
  SaveOutcome SaveTo(const QString& path, bool inPlace = false);
  // Before a layout (or a file) there is nothing to save: says so, true.
  bool RefuseSaveWithoutProject();
  void RememberProjectFile(const QString& path);
  QString DialogStartFor(const std::string& name) const;

  qf40::RecoveryCopy RecoveryCopyNow(std::chrono::system_clock::time_point lastChange) const;
  void OfferLeftover(qf40::LeftoverCopy leftover);
  void RecoverProject(const qf40::RecoveryCopy& copy);

  qf40::EditorSession& session_;
  ProjectView& view_;
  Dialogs& dialogs_;
  app::EditorSettings& settings_;
  QWidget* window_;
  app::RecoveryKeeper* recovery_ = nullptr;
  QUndoStack* undoStack_ = nullptr;
  // The transmission lists as the last undo step left them, where a list change's step starts.
  qf40::LineSettingsLists recordedLists_;
};

}  // namespace app
