#include "protocol/fake_clock.h"

namespace qf40::protocol {

void FakeClock::Advance(std::uint32_t milliseconds) {
  for (std::uint32_t step = 0; step < milliseconds; ++step) {
    ++now_;
    for (const auto& watcher : watchers_) watcher(now_);
  }
}

}  // namespace qf40::protocol
