/*
 * Opens both ends of a pseudo-terminal and moves bytes through them with bounded waits.
 * PseudoTerminal creates the master and keeps its slave path. RawTerminal opens that path as a
 * serial program would, and SlaveSide opens it with its settings left as they are, so a test can
 * count unread input. TerminalEnd owns one descriptor per end and puts a poll() deadline in front
 * of every wait.
 */
#include "support/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace qf40::test_support {

TerminalEnd::~TerminalEnd() {
  Close();
}

void TerminalEnd::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Loops because one write may take only part of the bytes. EINTR retries, and EAGAIN waits up to
// kGenerousWait for room, throwing when that poll times out.
void TerminalEnd::Write(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd writable{fd_, POLLOUT, 0};
      if (::poll(&writable, 1, Deadline(kGenerousWait).PollMs()) == 0) {
        throw std::runtime_error("the terminal took no bytes for a long wait");
      }
    } else {
      throw std::runtime_error("write to the terminal failed");
    }
  }
}

// One deadline covers every pass, so the call stays within `wait` however many chunks arrive. Each
// read asks for at most the bytes still missing, so nothing past `count` is consumed. Example:
// with count 10 and 6 bytes waiting, those 6 come back once the wait ends unless 4 more arrive.
Bytes TerminalEnd::Read(std::size_t count, std::chrono::milliseconds wait) {
  const Deadline deadline(wait);
  Bytes got;
  while (got.size() < count) {
    pollfd readable{fd_, POLLIN, 0};
    const int ready = ::poll(&readable, 1, deadline.PollMs());
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    std::array<std::uint8_t, 4096> chunk{};
    const ssize_t n = ::read(fd_, chunk.data(), std::min(chunk.size(), count - got.size()));
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;  // hung up
    got.insert(got.end(), chunk.begin(), chunk.begin() + n);
  }
  return got;
}

// A wait of 0 makes poll report only what is already queued, and SIZE_MAX means the loop ends only
// when nothing more is ready.
Bytes TerminalEnd::ReadAvailable() {
  return Read(SIZE_MAX, std::chrono::milliseconds(0));
}

// Reads and discards incoming bytes so that poll does not keep waking for the same data. POLLHUP,
// POLLERR, end of file or EIO count as the hang-up.
bool TerminalEnd::WaitForHangUp(std::chrono::milliseconds wait) {
  const Deadline deadline(wait);
  while (true) {
    pollfd readable{fd_, POLLIN, 0};
    const int ready = ::poll(&readable, 1, deadline.PollMs());
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    if (readable.revents & (POLLHUP | POLLERR)) return true;
    std::array<std::uint8_t, 256> chunk{};
    const ssize_t n = ::read(fd_, chunk.data(), chunk.size());
    if (n == 0 || (n < 0 && errno == EIO)) return true;
  }
}

namespace {

int OpenMaster() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
    if (master >= 0) ::close(master);
    throw std::runtime_error("no pseudo-terminal");
  }
  return master;
}

// A failed open comes back as a negative descriptor, which RawTerminal reports through IsOpen().
// With VMIN and VTIME at 0, reads return at once with whatever is there.
int OpenRaw(const std::string& devicePath) {
  const int fd = ::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fd;
  termios settings{};
  if (::tcgetattr(fd, &settings) == 0) {
    ::cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &settings);
  }
  ::tcflush(fd, TCIOFLUSH);
  return fd;
}

int OpenSlave(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  return fd;
}

}  // namespace

PseudoTerminal::PseudoTerminal() : TerminalEnd(OpenMaster()) {
  char name[128];
  // The base TerminalEnd is already built, so a throw here still closes the master.
  if (::ptsname_r(Fd(), name, sizeof name) != 0) throw std::runtime_error("no pseudo-terminal");
  slavePath_ = name;
}

RawTerminal::RawTerminal(const std::string& devicePath) : TerminalEnd(OpenRaw(devicePath)) {}

SlaveSide::SlaveSide(const std::string& path) : TerminalEnd(OpenSlave(path)) {}

std::size_t SlaveSide::WaitingInput() const {
  int waiting = 0;
  ::ioctl(Fd(), FIONREAD, &waiting);
  return static_cast<std::size_t>(waiting);
}

}  // namespace qf40::test_support
