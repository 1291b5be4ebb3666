// RecoveryKeeper: keeps this editor's recovery copy on disk, written off the window thread.
#pragma once

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "model/recovery_copy.h"
#include "model/recovery_folder.h"
#include "model/recovery_schedule.h"

namespace app {

// The window tells it when unsaved work changes; the schedule says when the copy is due. The copy
// is built on the window thread and written by one worker, so the window never waits for the disk.
class RecoveryKeeper : public QObject {
  Q_OBJECT

 public:
  using MakeCopy = std::function<qf40::RecoveryCopy(std::chrono::system_clock::time_point)>;
  using Say = std::function<void(const QString&)>;

  RecoveryKeeper(MakeCopy makeCopy, Say say, QObject* parent = nullptr);
  // Waits for a write under way; removes the copy when nothing is left unsaved.
  ~RecoveryKeeper() override;

  // $XDG_STATE_HOME/qf40-editor/recovery, else the application's local data folder + /recovery.
  static QString DefaultFolder();
  // Takes this editor's place in `folder`; the reason when it cannot be used.
  std::optional<std::string> Open(const QString& folder);
  qf40::RecoveryFolder* Folder() { return folder_ ? &*folder_ : nullptr; }

  // After every change of the project or of typed cells: whether anything is unsaved now.
  void WorkChanged(bool unsaved);
  // "復原" made a leftover this editor's copy.
  void CopyTakenOver();

 private:
  void Arm();
  void Due();
  void WriteDone(qf40::RecoverySchedule::Ticket ticket, const std::optional<std::string>& failure);

  MakeCopy makeCopy_;
  Say say_;
  std::optional<qf40::RecoveryFolder> folder_;
  qf40::RecoverySchedule schedule_;
  std::chrono::system_clock::time_point lastChange_{};
  bool unsaved_ = false;
  QTimer timer_;
  // Last member: destroyed first, so its jobs end before the folder goes.
  QThreadPool worker_;
};

}  // namespace app
