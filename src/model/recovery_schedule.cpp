/*
 * Decides when the copy is written or removed by counting edits against what finished writes
 * covered. Edited bumps changes_. StartWrite returns that count as a ticket, and Written records
 * it, so edits made during a write still leave work. A wanted removal comes before any write.
 */
#include "model/recovery_schedule.h"

#include <algorithm>
#include <utility>

namespace qf40 {

void RecoverySchedule::Edited(Clock::time_point now) {
  ++changes_;
  lastEdit_ = now;
  // Only the first unwritten edit sets this, so kLongestWait bounds how long steady typing can
  // delay a write.
  if (!firstUnwrittenEdit_) firstUnwrittenEdit_ = now;
}

void RecoverySchedule::NothingUnsaved() {
  written_ = changes_;
  firstUnwrittenEdit_.reset();
  failing_ = false;
  // A write still running will leave a copy on disk, so removal is wanted then too.
  removalWanted_ = copyOnDisk_ || writing_;
}

void RecoverySchedule::CopyTakenOver() {
  copyOnDisk_ = true;
  removalWanted_ = false;
}

RecoverySchedule::Clock::time_point RecoverySchedule::WriteDeadline() const {
  Clock::time_point due = lastEdit_ + kDebounce;
  if (firstUnwrittenEdit_) due = std::min(due, *firstUnwrittenEdit_ + kLongestWait);
  // After a failure, the write is due no sooner than retryAt_.
  return failing_ ? std::max(due, retryAt_) : due;
}

RecoverySchedule::Due RecoverySchedule::WhatIsDue(Clock::time_point now) const {
  if (Busy()) return Due::Nothing;
  if (removalWanted_) return Due::Remove;
  if (WriteWanted() && now >= WriteDeadline()) return Due::Write;
  return Due::Nothing;
}

std::optional<RecoverySchedule::Clock::time_point> RecoverySchedule::NextDeadline() const {
  if (Busy()) return std::nullopt;
  // The epoch time point means the removal is already due.
  if (removalWanted_) return Clock::time_point{};
  if (WriteWanted()) return WriteDeadline();
  return std::nullopt;
}

RecoverySchedule::Ticket RecoverySchedule::StartWrite() {
  writing_ = true;
  firstUnwrittenEdit_.reset();
  return changes_;
}

void RecoverySchedule::Written(Ticket ticket) {
  writing_ = false;
  copyOnDisk_ = true;
  failing_ = false;
  // max, so a ticket that finishes late never lowers written_.
  written_ = std::max(written_, ticket);
}

bool RecoverySchedule::WriteFailed(Clock::time_point now) {
  writing_ = false;
  retryAt_ = now + kRetryAfterFailure;
  if (!firstUnwrittenEdit_) firstUnwrittenEdit_ = now;
  // Returns true only for the first failure in a row, so the caller reports it once.
  return !std::exchange(failing_, true);
}

void RecoverySchedule::StartRemove() {
  removing_ = true;
  removalWanted_ = false;
}

void RecoverySchedule::Removed() {
  removing_ = false;
  copyOnDisk_ = false;
}

}  // namespace qf40
