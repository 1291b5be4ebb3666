// The recovery folder: one copy per running editor, each guarded by a lock its editor holds for
// its whole life, and the copies left over by editors that no longer run.
//
// Files in the folder, for an editor whose place is "editor-4711-Ab3xYz":
//   editor-4711-Ab3xYz.qf40-recovery           its copy (while it has unsaved work)
//   editor-4711-Ab3xYz.qf40-lock               locked (flock) while that editor runs
//   editor-4711-Ab3xYz.qf40-recovery.damaged   a copy that could not be read, moved aside
// A copy whose lock nobody holds is a leftover: its editor crashed, was killed or lost power.
//
// How the window uses it:
//   1. At start, before anything else (a file on the command line too):
//        auto folder = RecoveryFolder::Open(path, reason);  // keep it for the program's life
//        RecoveryScan scan = folder->ScanLeftovers();
//      Say each scan.setAside once in the status line. For scan.offers (newest first) ask
//      "復原" / "捨棄" / "稍後" about the first:
//        復原: keep offer.Copy(), folder->TakeOver(std::move(offer)), then
//              EditorSession::Recover(copy, ...), put copy.typedCells back into the cells,
//              and tell the RecoverySchedule CopyTakenOver().
//        捨棄: when DiscardNeedsSecondQuestion(copy.lastChange, now) ask again; then Discard().
//        稍後: drop the LeftoverCopy; it stays for the next start.
//      Drop the other offers unasked: they stay for the next start. While a LeftoverCopy lives,
//      no other editor offers it.
//   2. While running, the RecoverySchedule says when to Write and when to Remove. Both wait for
//      the disk (fsync): run them off the UI thread, one at a time and in the order asked.
//   3. At the end the RecoveryFolder is destroyed: the lock goes, the copy stays if there is one.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "model/recovery_copy.h"

namespace qf40 {

inline constexpr const char* kRecoveryCopySuffix = ".qf40-recovery";
inline constexpr const char* kRecoveryLockSuffix = ".qf40-lock";
inline constexpr const char* kDamagedCopySuffix = ".damaged";

// A copy left by an editor that no longer runs, claimed by this editor while it is offered:
// another editor starting meanwhile does not offer it too. Dropping it unanswered ("稍後")
// leaves the copy for the next start.
class LeftoverCopy {
 public:
  LeftoverCopy(LeftoverCopy&& other) noexcept;
  LeftoverCopy& operator=(LeftoverCopy&& other) noexcept;
  LeftoverCopy(const LeftoverCopy&) = delete;
  LeftoverCopy& operator=(const LeftoverCopy&) = delete;
  ~LeftoverCopy();

  const RecoveryCopy& Copy() const { return copy_; }
  const std::string& Path() const { return path_; }

  // "捨棄": removes the copy and its lock file. The reason when the copy could not be removed.
  std::optional<std::string> Discard() &&;

 private:
  friend class RecoveryFolder;
  LeftoverCopy(int lockFd, std::string path, std::string lockPath, RecoveryCopy copy);
  void Release(bool removeLockFile);

  int lockFd_ = -1;
  std::string path_;
  std::string lockPath_;
  RecoveryCopy copy_;
};

// A copy that could not be read, renamed aside and never offered: say it once.
struct SetAsideCopy {
  std::string path;       // where it was
  std::string asidePath;  // where it is now
  RecoveryVerdict verdict = RecoveryVerdict::Damaged;
  std::string reason;
};

struct RecoveryScan {
  std::vector<LeftoverCopy> offers;    // good copies of editors gone, newest change first
  std::vector<SetAsideCopy> setAside;  // moved aside by this scan
  std::vector<std::string> problems;   // copies that could not be read or moved, left in place
};

// This editor's place in the folder.
class RecoveryFolder {
 public:
  // Creates the folder (0700, parents too) when missing and takes a new place in it, locked
  // until this object is destroyed. Empty with the reason when the folder cannot be used.
  static std::optional<RecoveryFolder> Open(const std::string& folder, std::string& reason);

  RecoveryFolder(RecoveryFolder&& other) noexcept;
  RecoveryFolder& operator=(RecoveryFolder&& other) noexcept;
  RecoveryFolder(const RecoveryFolder&) = delete;
  RecoveryFolder& operator=(const RecoveryFolder&) = delete;
  // Releases the lock; the copy stays when there is one, the lock file goes when there is none.
  ~RecoveryFolder();

  const std::string& CopyPath() const { return copyPath_; }

  // Replaces this editor's copy, as saves replace a project file; makes the folder and the lock
  // anew when they were removed meanwhile.
  std::optional<std::string> Write(const RecoveryCopy& copy);
  // Removes this editor's copy; none there is no failure.
  std::optional<std::string> Remove();

  // Copies of editors that no longer run; never this editor's own nor one whose editor runs.
  // Copies that cannot be read are moved aside (never deleted) and listed once.
  RecoveryScan ScanLeftovers();

  // "復原": the leftover's copy becomes this editor's copy by a rename, so that no moment is
  // without one; its old lock file goes.
  std::optional<std::string> TakeOver(LeftoverCopy&& leftover);

 private:
  RecoveryFolder(std::string folder, std::string copyPath, std::string lockPath, int lockFd);
  std::optional<std::string> KeepOwnLock();
  std::optional<LeftoverCopy> ClaimLeftover(const std::string& id, RecoveryScan& scan);

  std::string folder_;
  std::string copyPath_;
  std::string lockPath_;
  int lockFd_ = -1;
};

// "捨棄" of a copy younger than a day asks a second time; a copy dated in the future too.
bool DiscardNeedsSecondQuestion(std::chrono::system_clock::time_point lastChange,
                                std::chrono::system_clock::time_point now);

}  // namespace qf40
