// A millisecond tick and a sleep, so that protocols can be driven by a fake clock in tests.
#pragma once

#include <cstdint>

namespace qf40::protocol {

// A 32-bit millisecond count that wraps around about every 49.7 days.
using Tick = std::uint32_t;

// Milliseconds from `start` to `now`, right across a wrap-around.
constexpr std::uint32_t TicksBetween(Tick start, Tick now) {
  return static_cast<std::uint32_t>(now - start);
}

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Tick Now() const = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
};

// The machine's monotonic clock.
class SteadyClock final : public Clock {
 public:
  Tick Now() const override;
  void Sleep(std::uint32_t milliseconds) override;
};

}  // namespace qf40::protocol
