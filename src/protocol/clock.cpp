/*
 * Implements the stop signal with a condition variable guarded by a mutex, and the real-time clock
 * on std::chrono::steady_clock.
 */
#include "protocol/clock.h"

#include <thread>

namespace qf40::protocol {

void StopSignal::Stop() {
  {
    std::lock_guard lock(mutex_);
    // Setting the flag under the mutex stops a waiter from missing the notify between its check
    // and its wait.
    stopped_ = true;
  }
  stopped_changed_.notify_all();
}

bool StopSignal::WaitFor(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return stopped_changed_.wait_for(lock, timeout, [this] { return stopped_.load(); });
}

Tick SteadyClock::Now() const {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // Only the low 32 bits are kept, which gives the wrap-around of Tick.
  return static_cast<Tick>(static_cast<std::uint64_t>(ms));
}

void SteadyClock::Sleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SteadyClock::SleepUnlessStopped(std::uint32_t milliseconds, StopSignal& stop) {
  // The wait's result is dropped: the sleep simply ends at the timeout or at Stop.
  stop.WaitFor(std::chrono::milliseconds(milliseconds));
}

}  // namespace qf40::protocol
