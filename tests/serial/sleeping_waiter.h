// A wait run on a thread of its own: the test acts once the thread sleeps in it, then bounds how
// long the thread took to wake, so that a lost wake-up fails instead of only slowing the test.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace qf40::serial::testing {

class SleepingWaiter {
 public:
  using Clock = std::chrono::steady_clock;

  explicit SleepingWaiter(std::function<bool()> wait);
  ~SleepingWaiter();
  SleepingWaiter(const SleepingWaiter&) = delete;
  SleepingWaiter& operator=(const SleepingWaiter&) = delete;

  // True once the thread has gone to sleep (in the wait: it does nothing else) and stays asleep.
  bool Asleep() const;
  // Waits for the thread to end; how long after `since` the wait returned.
  Clock::duration WokeAfter(Clock::time_point since);
  // What the wait returned; valid after WokeAfter.
  bool Result() const { return result_; }

 private:
  std::atomic<pid_t> threadId_{0};
  bool result_ = false;
  Clock::time_point woke_;
  std::thread thread_;
};

}  // namespace qf40::serial::testing
