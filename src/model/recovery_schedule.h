// When the recovery copy is written and when it is removed: fed events and the time, it answers
// what is due. No timer and no disk of its own, so its rules are tested without either.
//
// How the window uses it (all on the UI thread; `now` is steady_clock::now()):
//   - After every change while the project has unsaved work (the title's "*", or cells typed and
//     not stored): Edited(now). A write falls due kDebounce after the last change, and no
//     later than kLongestWait after the first change the copy lacks.
//   - After a save, closing without changes, or "否" to the close question: NothingUnsaved().
//   - After "復原" took a leftover over as this editor's copy: CopyTakenOver().
//   - Arm a single-shot timer for NextDeadline() (none: stop it) after each of the above and
//     after each report below. When it fires, ask WhatIsDue(now):
//       Write:  ticket = StartWrite(); build the copy now with EditorSession::ToRecoveryCopy
//               (lastChange = the wall-clock time of the last change), add the cells typed
//               and not stored, and hand that value to a worker thread, which writes it with
//               RecoveryFolder::Write. Back on the UI thread: Written(ticket), or
//               WriteFailed(now) and say the first failure once.
//       Remove: StartRemove(); RecoveryFolder::Remove() off the UI thread; then Removed().
//   Nothing is due while a write or removal is under way; changes meanwhile make the next write
//   due when it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace qf40 {

class RecoverySchedule {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kDebounce = std::chrono::seconds(2);
  // Each change pushes the write back, but never further than this after the first change the
  // copy lacks: typing on without a pause still loses no more than a few seconds.
  static constexpr Clock::duration kLongestWait = std::chrono::seconds(10);
  // After a failed write, the next try; changes meanwhile do not bring it closer.
  static constexpr Clock::duration kRetryAfterFailure = std::chrono::seconds(10);

  enum class Due { Nothing, Write, Remove };

  void Edited(Clock::time_point now);
  void NothingUnsaved();
  void CopyTakenOver();

  Due WhatIsDue(Clock::time_point now) const;
  // When the next thing falls due (in the past: at once); none while nothing will without a new
  // event or while a write or removal is under way.
  std::optional<Clock::time_point> NextDeadline() const;

  using Ticket = std::uint64_t;
  Ticket StartWrite();
  void Written(Ticket ticket);
  // True for the first failure since the last good write: say that one.
  bool WriteFailed(Clock::time_point now);
  void StartRemove();
  // Also after a failed removal: the copy then stays and is offered at the next start, which
  // asks once more rather than losing anything.
  void Removed();

  bool CopyOnDisk() const { return copyOnDisk_; }

 private:
  bool Busy() const { return writing_ || removing_; }
  bool WriteWanted() const { return changes_ != written_; }

  Clock::time_point WriteDeadline() const;

  std::uint64_t changes_ = 0;  // counts Edited calls
  std::uint64_t written_ = 0;  // the count the copy on disk holds (or that needs none)
  Clock::time_point lastEdit_{};
  std::optional<Clock::time_point> firstUnwrittenEdit_;
  Clock::time_point retryAt_{};
  bool writing_ = false;
  bool removing_ = false;
  bool removalWanted_ = false;
  bool copyOnDisk_ = false;  // a write started may have put one there
  bool failing_ = false;
};

}  // namespace qf40
