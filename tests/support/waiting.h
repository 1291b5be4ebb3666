// Bounded waits for tests: a deadline to poll against, and polling a condition.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

namespace qf40::test_support {

// Long enough for a loaded machine and a sanitizer build; a test that needs it has failed.
inline constexpr std::chrono::milliseconds kGenerousWait{10000};

class Deadline {
 public:
  using Clock = std::chrono::steady_clock;
  explicit Deadline(std::chrono::milliseconds wait) : end_(Clock::now() + wait) {}

  bool Passed() const { return Clock::now() >= end_; }
  // What is left, rounded up, as poll() takes it: never negative.
  int PollMs() const {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }

 private:
  Clock::time_point end_;
};

// Polls `condition` until it holds or the wait ends, calling `pause` between polls.
template <typename Condition, typename Pause>
bool PollUntil(Condition condition, std::chrono::milliseconds wait, Pause pause) {
  const Deadline deadline(wait);
  while (!condition()) {
    if (deadline.Passed()) return false;
    pause();
  }
  return true;
}

// Polls `condition` every few milliseconds until it holds or the wait ends.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds wait = kGenerousWait) {
  return PollUntil(condition, wait,
                   [] { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
}

}  // namespace qf40::test_support
