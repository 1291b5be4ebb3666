// A clock for tests: time moves only when someone sleeps or advances it, so a 2-second wait
// costs nothing and every deadline is exact.
#pragma once

#include <functional>
#include <vector>

#include "protocol/clock.h"

namespace qf40::protocol {

class FakeClock final : public Clock {
 public:
  // A loop that keeps looking at the time or the port without ever sleeping would spin forever
  // on a clock that moves only when slept. This many looks in a row with time standing still
  // end the test at once with a message (a few milliseconds of spinning), not at ctest's
  // time-out.
  static constexpr std::uint64_t kDefaultLookBudget = 1'000'000;

  explicit FakeClock(Tick start = 0) : now_(start) {}

  Tick Now() const override {
    CountLook("the clock");
    return now_;
  }
  void Sleep(std::uint32_t milliseconds) override { Advance(milliseconds); }

  // Counts one look at something that only changes when time moves; over the budget the
  // process stops with a message naming `what`.
  void CountLook(const char* what) const;
  void SetLookBudget(std::uint64_t looks) { lookBudget_ = looks; }

  // Moves time forward one millisecond at a time, telling each watcher of every step, so that
  // what is due at a given tick happens at exactly that tick.
  void Advance(std::uint32_t milliseconds);
  void Watch(std::function<void(Tick)> watcher) { watchers_.push_back(std::move(watcher)); }

 private:
  Tick now_;
  std::uint64_t lookBudget_ = kDefaultLookBudget;
  mutable std::uint64_t looksSinceTimeMoved_ = 0;
  std::vector<std::function<void(Tick)>> watchers_;
};

}  // namespace qf40::protocol
