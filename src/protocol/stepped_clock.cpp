#include "protocol/stepped_clock.h"

#include <chrono>

namespace qf40::protocol {

Tick SteppedClock::Now() const {
  std::lock_guard lock(mutex_);
  return now_;
}

void SteppedClock::Sleep(std::uint32_t milliseconds) {
  SleepUntil(Now() + milliseconds, nullptr);
}

void SteppedClock::SleepUnlessStopped(std::uint32_t milliseconds, StopSignal& stop) {
  SleepUntil(Now() + milliseconds, &stop);
}

void SteppedClock::SleepUntil(Tick wake, StopSignal* stop) {
  std::unique_lock lock(mutex_);
  const auto entry = wakes_.insert(wake);
  // A stop is signalled elsewhere; looking every millisecond of real time keeps a stopped
  // worker from waiting for the test to move time.
  while (!Due(wake) && !(stop != nullptr && stop->Stopped())) {
    moved_.wait_for(lock, std::chrono::milliseconds(1));
  }
  wakes_.erase(entry);
}

std::optional<Tick> SteppedClock::NextWake() const {
  std::lock_guard lock(mutex_);
  for (const Tick wake : wakes_) {
    if (!Due(wake)) return wake;
  }
  return std::nullopt;
}

void SteppedClock::AdvanceTo(Tick tick) {
  {
    std::lock_guard lock(mutex_);
    now_ = tick;
  }
  moved_.notify_all();
}

}  // namespace qf40::protocol
