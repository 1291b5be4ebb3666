/*
 * Gives the tests the client end of the simulator's device: the constructor opens it non-blocking
 * in raw mode, Send writes every byte, Receive and ReceiveFor collect input up to a count or a
 * deadline, and WaitForHangUp waits for the far end to close. Receive and WaitForHangUp poll
 * against one fixed deadline, so restarts after EINTR do not lengthen their total wait.
 */
#include "sim/panel_client.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

namespace qf40::panelsim::test {

namespace {

using Clock = std::chrono::steady_clock;

int RemainingMs(Clock::time_point deadline) {
  // Rounds up, so 0.4 ms left still polls for 1 ms rather than returning at once; a deadline
  // already passed gives 0.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

}  // namespace

PanelClient::PanelClient(const std::string& devicePath)
    : fd_(::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
  if (fd_ < 0) return;
  termios settings{};
  if (::tcgetattr(fd_, &settings) == 0) {
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    ::tcsetattr(fd_, TCSANOW, &settings);
  }
  ::tcflush(fd_, TCIOFLUSH);
}

PanelClient::~PanelClient() {
  if (fd_ >= 0) ::close(fd_);
}

void PanelClient::Send(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd fd{fd_, POLLOUT, 0};
      ::poll(&fd, 1, 1000);
    } else {
      throw std::runtime_error("write to the simulator failed");
    }
  }
}

std::vector<std::uint8_t> PanelClient::Receive(std::size_t count,
                                               std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  std::vector<std::uint8_t> got;
  while (got.size() < count) {
    pollfd fd{fd_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    std::array<std::uint8_t, 256> chunk{};
    // Never asks for more than the bytes still missing, so at most `count` bytes come back.
    const ssize_t n = ::read(fd_, chunk.data(), std::min(chunk.size(), count - got.size()));
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    got.insert(got.end(), chunk.begin(), chunk.begin() + n);
  }
  return got;
}

std::vector<std::uint8_t> PanelClient::ReceiveFor(std::chrono::milliseconds window) {
  return Receive(SIZE_MAX, window);
}

bool PanelClient::WaitForHangUp(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (true) {
    pollfd fd{fd_, POLLIN, 0};
    const int ready = ::poll(&fd, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if (fd.revents & (POLLHUP | POLLERR)) return true;
    std::array<std::uint8_t, 256> chunk{};
    const ssize_t n = ::read(fd_, chunk.data(), chunk.size());
    // Data is read and dropped; end of file or EIO also counts as a hang-up.
    if (n == 0 || (n < 0 && errno == EIO)) return true;
  }
}

}  // namespace qf40::panelsim::test
