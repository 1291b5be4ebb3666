// A clock for tests: time moves only when someone sleeps or advances it, so a 2-second wait
// costs nothing and every deadline is exact.
#pragma once

#include <functional>
#include <vector>

#include "protocol/clock.h"

namespace qf40::protocol {

class FakeClock final : public Clock {
 public:
  explicit FakeClock(Tick start = 0) : now_(start) {}

  Tick Now() const override { return now_; }
  void Sleep(std::uint32_t milliseconds) override { Advance(milliseconds); }

  // Moves time forward one millisecond at a time, telling each watcher of every step, so that
  // what is due at a given tick happens at exactly that tick.
  void Advance(std::uint32_t milliseconds);
  void Watch(std::function<void(Tick)> watcher) { watchers_.push_back(std::move(watcher)); }

 private:
  Tick now_;
  std::vector<std::function<void(Tick)>> watchers_;
};

}  // namespace qf40::protocol
