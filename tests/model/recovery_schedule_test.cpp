/*
 * Drives RecoverySchedule with made-up time points instead of a clock. Edited records changes, and
 * WhatIsDue and NextDeadline tell the window's timer when to act. StartWrite/Written and
 * StartRemove/Removed bracket each disk operation, and the schedule keeps these to one at a time.
 * The tests pin the timing: a write falls due 2 s after the last change but at most 10 s after the
 * first unwritten change, a retry 10 s after a failed write, and a removal at once when nothing is
 * unsaved. DiscardNeedsSecondQuestion is checked around a 24 h age.
 */
#include "model/recovery_schedule.h"

#include <gtest/gtest.h>

#include "model/recovery_folder.h"

namespace qf40 {
namespace {

using namespace std::chrono_literals;
using Due = RecoverySchedule::Due;
using TimePoint = RecoverySchedule::Clock::time_point;

// A fixed starting point; every time below is an offset from it.
const TimePoint kStart = TimePoint{} + 1000s;

// Writes whatever falls due at `now`, as the window's timer would.
void RunDue(RecoverySchedule& schedule, TimePoint now) {
  // Finishes each operation at once, so the schedule ends up as if the disk work took no time.
  switch (schedule.WhatIsDue(now)) {
    case Due::Write:
      schedule.Written(schedule.StartWrite());
      break;
    case Due::Remove:
      schedule.StartRemove();
      schedule.Removed();
      break;
    case Due::Nothing:
      break;
  }
}

TEST(RecoverySchedule, AWriteFallsDueAMomentAfterAChange) {
  RecoverySchedule schedule;
  EXPECT_EQ(schedule.NextDeadline(), std::nullopt);
  schedule.Edited(kStart);
  // The first change at kStart is due 2 s later; at 1999 ms nothing is due yet.
  EXPECT_EQ(schedule.NextDeadline(), kStart + 2s);
  EXPECT_EQ(schedule.WhatIsDue(kStart + 1999ms), Due::Nothing);
  EXPECT_EQ(schedule.WhatIsDue(kStart + 2s), Due::Write);

  schedule.Written(schedule.StartWrite());
  EXPECT_TRUE(schedule.CopyOnDisk());
  EXPECT_EQ(schedule.WhatIsDue(kStart + 1h), Due::Nothing);
  EXPECT_EQ(schedule.NextDeadline(), std::nullopt);
}

TEST(RecoverySchedule, FurtherChangesPushTheWriteButNotBeyondTheLongestWait) {
  RecoverySchedule schedule;
  schedule.Edited(kStart);
  schedule.Edited(kStart + 1500ms);
  EXPECT_EQ(schedule.WhatIsDue(kStart + 2s), Due::Nothing);
  // The change at 1.5 s moves the deadline to 1.5 s + 2 s = 3.5 s.
  EXPECT_EQ(schedule.NextDeadline(), kStart + 3500ms);

  // Typing on without a pause: written 10 s after the first change all the same.
  for (auto t = 1500ms; t <= 12s; t += 1s) schedule.Edited(kStart + t);
  // Each change up to 12 s would push the deadline 2 s further, but the 10 s limit after the first
  // unwritten change wins.
  EXPECT_EQ(schedule.NextDeadline(), kStart + 10s);
  EXPECT_EQ(schedule.WhatIsDue(kStart + 10s), Due::Write);
  schedule.Written(schedule.StartWrite());
  // The changes after the write count from the next one on.
  schedule.Edited(kStart + 13s);
  // The limit counts again from after the write: a change at 13 s is due at 15 s.
  EXPECT_EQ(schedule.NextDeadline(), kStart + 15s);
}

TEST(RecoverySchedule, ChangesDuringAWriteAreWrittenAfterIt) {
  RecoverySchedule schedule;
  schedule.Edited(kStart);
  const auto ticket = schedule.StartWrite();
  schedule.Edited(kStart + 2100ms);
  // While a write is in progress nothing else falls due, and there is no deadline.
  EXPECT_EQ(schedule.WhatIsDue(kStart + 5s), Due::Nothing) << "one write at a time";
  EXPECT_EQ(schedule.NextDeadline(), std::nullopt);
  schedule.Written(ticket);
  // The change at 2.1 s is due 2 s after itself, at 4.1 s, once the write ends.
  EXPECT_EQ(schedule.NextDeadline(), kStart + 4100ms);
  EXPECT_EQ(schedule.WhatIsDue(kStart + 4100ms), Due::Write);
}

TEST(RecoverySchedule, SavingOrClosingRemovesTheCopy) {
  RecoverySchedule schedule;
  schedule.Edited(kStart);
  RunDue(schedule, kStart + 2s);
  schedule.NothingUnsaved();
  // A copy was written, and a save now makes its removal due at once.
  EXPECT_EQ(schedule.WhatIsDue(kStart + 2s), Due::Remove);
  EXPECT_LE(*schedule.NextDeadline(), kStart + 2s) << "at once";
  schedule.StartRemove();
  EXPECT_EQ(schedule.WhatIsDue(kStart + 3s), Due::Nothing);
  schedule.Removed();
  EXPECT_FALSE(schedule.CopyOnDisk());
  EXPECT_EQ(schedule.NextDeadline(), std::nullopt);
}

TEST(RecoverySchedule, ASaveBeforeTheFirstWriteLeavesNothingToDo) {
  RecoverySchedule schedule;
  schedule.Edited(kStart);
  schedule.NothingUnsaved();
  // No copy was ever written, so the save leaves nothing to remove.
  EXPECT_EQ(schedule.WhatIsDue(kStart + 1h), Due::Nothing);
  EXPECT_EQ(schedule.NextDeadline(), std::nullopt);
}

TEST(RecoverySchedule, ASaveDuringAWriteRemovesTheCopyWhenTheWriteEnds) {
  RecoverySchedule schedule;
  schedule.Edited(kStart);
  const auto ticket = schedule.StartWrite();
  schedule.NothingUnsaved();
  EXPECT_EQ(schedule.WhatIsDue(kStart + 3s), Due::Nothing);
  schedule.Written(ticket);
  // The write that ended after the save left a copy on disk, and that copy is now due for removal.
  EXPECT_EQ(schedule.WhatIsDue(kStart + 3s), Due::Remove);
}

TEST(RecoverySchedule, AChangeRightAfterASaveFirstRemovesTheOldCopy) {
  RecoverySchedule schedule;
  schedule.Edited(kStart);
  RunDue(schedule, kStart + 2s);
  schedule.NothingUnsaved();
  schedule.Edited(kStart + 3s);
  // The old copy is removed first; the new change then falls due 2 s after it, at 5 s.
  EXPECT_EQ(schedule.WhatIsDue(kStart + 3s), Due::Remove);
  RunDue(schedule, kStart + 3s);
  EXPECT_EQ(schedule.WhatIsDue(kStart + 5s), Due::Write);
}

TEST(RecoverySchedule, AFailedWriteIsTriedAgainLaterAndSaidOnce) {
  RecoverySchedule schedule;
  schedule.Edited(kStart);
  schedule.StartWrite();
  // WriteFailed returns whether the failure should be shown. The retry is due 10 s after the
  // failure, at 12 s, and the change at 3 s does not bring it forward.
  EXPECT_TRUE(schedule.WriteFailed(kStart + 2s));
  schedule.Edited(kStart + 3s);
  EXPECT_EQ(schedule.NextDeadline(), kStart + 12s) << "changes do not hurry the retry";
  EXPECT_EQ(schedule.WhatIsDue(kStart + 11s), Due::Nothing);
  EXPECT_EQ(schedule.WhatIsDue(kStart + 12s), Due::Write);
  schedule.StartWrite();
  EXPECT_FALSE(schedule.WriteFailed(kStart + 12s)) << "the same failure again is not said";
  // A successful write resets the reporting, so the next failure is shown again.
  schedule.Written(schedule.StartWrite());
  schedule.Edited(kStart + 30s);
  schedule.StartWrite();
  EXPECT_TRUE(schedule.WriteFailed(kStart + 32s)) << "a failure after a good write is said";
}

TEST(RecoverySchedule, ARecoveredCopyIsKeptUntilTheProjectIsSaved) {
  RecoverySchedule schedule;
  // A taken-over copy counts as on disk with nothing to write, until a save makes its removal due.
  schedule.CopyTakenOver();
  EXPECT_EQ(schedule.NextDeadline(), std::nullopt);
  schedule.NothingUnsaved();
  EXPECT_EQ(schedule.WhatIsDue(kStart), Due::Remove);
}

TEST(RecoveryDiscard, AYoungCopyNeedsASecondQuestion) {
  using std::chrono::system_clock;
  // Ages below 24 h ask again and 24 h or more do not; a negative age, meaning a copy dated after
  // now, asks too.
  const system_clock::time_point now = system_clock::time_point{} + 24h * 20000;
  const struct {
    std::chrono::system_clock::duration age;
    bool ask;
  } cases[] = {{0s, true}, {23h + 59min, true}, {24h, false}, {72h, false}, {-1h, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(DiscardNeedsSecondQuestion(now - c.age, now), c.ask)
        << std::chrono::duration_cast<std::chrono::minutes>(c.age).count() << " min";
  }
}

}  // namespace
}  // namespace qf40
