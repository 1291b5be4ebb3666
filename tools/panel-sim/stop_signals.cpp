#include "stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace qf40::panelsim {

namespace {

constexpr std::array<int, 3> kStopSignals = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> gWakeFd{-1};
std::atomic<int> gReceived{0};

void OnStopSignal(int signal) {
  const int savedErrno = errno;
  gReceived.store(signal);
  if (const int fd = gWakeFd.load(); fd >= 0) {
    const char byte = 1;
    const ssize_t written = ::write(fd, &byte, 1);
    static_cast<void>(written);
  }
  errno = savedErrno;
}

}  // namespace

bool StopSignals::Install(std::string& error) {
  std::array<int, 2> ends{};
  if (::pipe2(ends.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("pipe2 failed: ") + std::strerror(errno);
    return false;
  }
  readEnd_.Reset(ends[0]);
  writeEnd_.Reset(ends[1]);
  gReceived.store(0);
  gWakeFd.store(ends[1]);

  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : kStopSignals) ::sigaction(signal, &action, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  installed_ = true;
  return true;
}

StopSignals::~StopSignals() {
  if (!installed_) return;
  for (int signal : kStopSignals) std::signal(signal, SIG_DFL);
  gWakeFd.store(-1);
}

int StopSignals::Received() const {
  return gReceived.load();
}

}  // namespace qf40::panelsim
