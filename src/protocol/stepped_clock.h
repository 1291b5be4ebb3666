// A clock for tests of a worker thread: time moves only when the test moves it, and a worker's
// sleep lasts until then. The test sees when the worker is asleep, so it moves time only between
// the worker's steps and every deadline is exact, with no real-time wait.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>

#include "protocol/clock.h"

namespace qf40::protocol {

class SteppedClock final : public Clock {
 public:
  Tick Now() const override;
  void Sleep(std::uint32_t milliseconds) override;
  void SleepUnlessStopped(std::uint32_t milliseconds, StopSignal& stop) override;

  // When the earliest sleeper wakes; empty while no thread sleeps (a thread at work, or one
  // whose wake time has come and that has not yet gone back to sleep).
  std::optional<Tick> NextWake() const;
  // Moves time forward to `tick` and wakes the sleepers it is due for.
  void AdvanceTo(Tick tick);

 private:
  bool Due(Tick wake) const { return static_cast<std::int32_t>(now_ - wake) >= 0; }
  void SleepUntil(Tick wake, StopSignal* stop);

  mutable std::mutex mutex_;
  std::condition_variable moved_;
  Tick now_ = 0;
  std::multiset<Tick> wakes_;
};

}  // namespace qf40::protocol
