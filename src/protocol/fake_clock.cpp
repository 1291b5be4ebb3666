#include "protocol/fake_clock.h"

#include <cstdio>
#include <cstdlib>

namespace qf40::protocol {

void FakeClock::CountLook(const char* what) const {
  if (++looksSinceTimeMoved_ <= lookBudget_) return;
  // Abort rather than throw: the loop may run on a thread, and nothing there could report it.
  std::fprintf(stderr,
               "FakeClock: %llu looks at %s while time stood still at tick %u; a loop waits "
               "without sleeping on the fake clock and would never end\n",
               static_cast<unsigned long long>(looksSinceTimeMoved_), what,
               static_cast<unsigned>(now_));
  std::fflush(stderr);
  std::abort();
}

void FakeClock::Advance(std::uint32_t milliseconds) {
  if (milliseconds > 0) looksSinceTimeMoved_ = 0;
  for (std::uint32_t step = 0; step < milliseconds; ++step) {
    ++now_;
    for (const auto& watcher : watchers_) watcher(now_);
  }
}

}  // namespace qf40::protocol
