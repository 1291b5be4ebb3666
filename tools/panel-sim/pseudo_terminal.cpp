/*
 * Creates the panel's pseudo-terminal in a fixed order: Open allocates a master, grants and
 * unlocks the device side, records that side's path, makes the master non-blocking, then opens and
 * holds the device side itself and puts it in raw mode. Each failing step writes an errno message
 * into `error` and returns nullopt. ReopenDeviceSide replaces that hold after a hang-up, and
 * HangUp drops both ends.
 */
#include "pseudo_terminal.h"

#include <fcntl.h>
#include <termios.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qf40::panelsim {

namespace {

// Reads errno, so it must be called straight after the failing call, before anything else can
// change errno.
std::string Failed(const std::string& step) {
  return step + " failed: " + std::strerror(errno);
}

// The client's bytes must pass untouched: no echo, no line buffering, no CR/LF changes.
bool MakeRaw(int fd) {
  termios settings{};
  if (::tcgetattr(fd, &settings) != 0) return false;
  settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                             ICRNL | IXON | IXOFF | IXANY);
  settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  settings.c_cflag |= CS8 | CLOCAL | CREAD;
  // VMIN 1 with VTIME 0 means a read on the device side waits for at least one byte, with no timer
  // between bytes.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

}  // namespace

std::optional<PseudoTerminal> PseudoTerminal::Open(std::string& error) {
  PseudoTerminal terminal;
  terminal.master_.Reset(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!terminal.master_.Valid()) {
    error = Failed("posix_openpt");
    return std::nullopt;
  }
  const int master = terminal.master_.Get();
  if (::grantpt(master) != 0) {
    error = Failed("grantpt");
    return std::nullopt;
  }
  if (::unlockpt(master) != 0) {
    error = Failed("unlockpt");
    return std::nullopt;
  }
  const char* path = ::ptsname(master);
  if (path == nullptr) {
    error = Failed("ptsname");
    return std::nullopt;
  }
  terminal.devicePath_ = path;
  // Non-blocking, so the simulator's read and write loops stop on EAGAIN instead of stalling its
  // single poll loop.
  if (::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK) != 0) {
    error = Failed("fcntl(O_NONBLOCK)");
    return std::nullopt;
  }
  if (!terminal.ReopenDeviceSide(error)) return std::nullopt;
  // Raw mode is set through the hold opened just above, so the settings are in place before any
  // client opens the path.
  if (!MakeRaw(terminal.deviceSide_.Get())) {
    error = Failed("setting raw mode on " + terminal.devicePath_);
    return std::nullopt;
  }
  return terminal;
}

bool PseudoTerminal::ReopenDeviceSide(std::string& error) {
  deviceSide_.Reset(::open(devicePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!deviceSide_.Valid()) {
    error = Failed("opening " + devicePath_);
    return false;
  }
  return true;
}

void PseudoTerminal::HangUp() {
  master_.Reset();
  deviceSide_.Reset();
}

}  // namespace qf40::panelsim
