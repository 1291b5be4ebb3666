#include "stop_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace qf40::panelsim {

namespace {
constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGINT, SIGHUP};
}  // namespace

// A signalfd rather than a handler: a signal that arrives before the loop first waits stays
// pending in the kernel and wakes the wait, with no window between handler and poll.
bool StopSignals::Install(std::string& error) {
  sigset_t stopSet;
  sigemptyset(&stopSet);
  for (int signal : kStopSignals) sigaddset(&stopSet, signal);
  if (::sigprocmask(SIG_BLOCK, &stopSet, &previousMask_) != 0) {
    error = std::string("sigprocmask failed: ") + std::strerror(errno);
    return false;
  }
  signals_.Reset(::signalfd(-1, &stopSet, SFD_CLOEXEC | SFD_NONBLOCK));
  if (!signals_.Valid()) {
    error = std::string("signalfd failed: ") + std::strerror(errno);
    ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
    return false;
  }
  std::signal(SIGPIPE, SIG_IGN);
  installed_ = true;
  return true;
}

StopSignals::~StopSignals() {
  if (!installed_) return;
  // Take every pending stop signal, or unblocking would deliver it and kill the process.
  signalfd_siginfo info{};
  while (::read(signals_.Get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
  }
  signals_.Reset(-1);
  ::sigprocmask(SIG_SETMASK, &previousMask_, nullptr);
}

int StopSignals::Received() const {
  if (received_ == 0 && signals_.Valid()) {
    signalfd_siginfo info{};
    if (::read(signals_.Get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      received_ = static_cast<int>(info.ssi_signo);
    }
  }
  return received_;
}

}  // namespace qf40::panelsim
