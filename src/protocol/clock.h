// A millisecond tick and a sleep, so that protocols can be driven by a fake clock in tests.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qf40::protocol {

// A 32-bit millisecond count that wraps around about every 49.7 days.
using Tick = std::uint32_t;

// Milliseconds from `start` to `now`, right across a wrap-around.
constexpr std::uint32_t TicksBetween(Tick start, Tick now) {
  return static_cast<std::uint32_t>(now - start);
}

// Set once by one thread to end another's sleeps at once.
class StopSignal {
 public:
  void Stop();
  bool Stopped() const { return stopped_; }
  const std::atomic<bool>& Flag() const { return stopped_; }
  // Waits up to `timeout` of real time for Stop; true when stopped.
  bool WaitFor(std::chrono::milliseconds timeout);

 private:
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::condition_variable stopped_changed_;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Tick Now() const = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  // A sleep that `stop` ends early. A clock whose sleep cannot be cut short sleeps in full unless
  // already stopped; a clock that sleeps in real time waits on the signal.
  virtual void SleepUnlessStopped(std::uint32_t milliseconds, StopSignal& stop) {
    if (!stop.Stopped()) Sleep(milliseconds);
  }
};

// The machine's monotonic clock.
class SteadyClock final : public Clock {
 public:
  Tick Now() const override;
  void Sleep(std::uint32_t milliseconds) override;
  void SleepUnlessStopped(std::uint32_t milliseconds, StopSignal& stop) override;
};

// `base` whose sleeps end once it is stopped, so that a loop asked to end does not sit out its
// waits.
class StoppableClock final : public Clock {
 public:
  explicit StoppableClock(Clock& base) : base_(base) {}
  Tick Now() const override { return base_.Now(); }
  void Sleep(std::uint32_t milliseconds) override { base_.SleepUnlessStopped(milliseconds, stop_); }
  void Stop() { stop_.Stop(); }
  const std::atomic<bool>& Stopped() const { return stop_.Flag(); }

 private:
  Clock& base_;
  StopSignal stop_;
};

}  // namespace qf40::protocol
