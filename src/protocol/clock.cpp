#include "protocol/clock.h"

#include <chrono>
#include <thread>

namespace qf40::protocol {

Tick SteadyClock::Now() const {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return static_cast<Tick>(static_cast<std::uint64_t>(ms));
}

void SteadyClock::Sleep(std::uint32_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace qf40::protocol
