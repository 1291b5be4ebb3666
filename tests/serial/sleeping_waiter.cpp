#include "serial/sleeping_waiter.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "support/waiting.h"

namespace qf40::serial::testing {
namespace {

// The scheduler state of one of our threads: 'R' running, 'S' sleeping, ...
char ThreadState(pid_t threadId) {
  std::ifstream stat("/proc/self/task/" + std::to_string(threadId) + "/stat");
  std::string line;
  std::getline(stat, line);
  // "tid (name) S ...": the name may hold spaces and parentheses of its own.
  const auto nameEnd = line.rfind(')');
  if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return '?';
  return line[nameEnd + 2];
}

}  // namespace

SleepingWaiter::SleepingWaiter(std::function<bool()> wait)
    : thread_([this, wait = std::move(wait)] {
        threadId_.store(::gettid());
        result_ = wait();
        woke_ = Clock::now();
      }) {}

SleepingWaiter::~SleepingWaiter() {
  if (thread_.joinable()) thread_.join();
}

bool SleepingWaiter::Asleep() const {
  const auto sleeping = [this] {
    const pid_t id = threadId_.load();
    return id != 0 && ThreadState(id) == 'S';
  };
  if (!test_support::Eventually(sleeping)) return false;
  // A moment's sleep on the way (a lock, the allocator) would end again at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return sleeping();
}

SleepingWaiter::Clock::duration SleepingWaiter::WokeAfter(Clock::time_point since) {
  thread_.join();
  return woke_ - since;
}

}  // namespace qf40::serial::testing
