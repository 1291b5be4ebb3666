#include "serial/comm_device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace qf40::serial {
namespace {

OpenFailure ClassifyOpenError(int error) {
  switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
    case EIO:  // a /dev/ttyS node without a UART behind it
      return OpenFailure::NoSuchDevice;
    case EACCES:
    case EPERM:
    case EROFS:
      return OpenFailure::PermissionDenied;
    case EBUSY:  // another program set TIOCEXCL
    case EWOULDBLOCK:
      return OpenFailure::InUse;
    default:
      return OpenFailure::Other;
  }
}

DeviceOpenResult Failed(int fd, int error, OpenFailure failure) {
  if (fd >= 0) ::close(fd);
  return {-1, failure, error};
}

}  // namespace

bool IsDisconnectError(int error) {
  return error == EIO || error == ENXIO || error == ENODEV;
}

DeviceOpenResult OpenExclusive(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return Failed(-1, errno, ClassifyOpenError(errno));
  if (!::isatty(fd)) return Failed(fd, ENOTTY, OpenFailure::NotSerialDevice);
  if (IsUserTerminal(fd)) return Failed(fd, EPERM, OpenFailure::UserTerminal);
  // The lock first: TIOCEXCL set on a device another program holds would outlive our attempt.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    return Failed(fd, error, error == EWOULDBLOCK ? OpenFailure::InUse : OpenFailure::Other);
  }
  if (::ioctl(fd, TIOCEXCL) != 0) return Failed(fd, errno, OpenFailure::Other);
  return {fd, OpenFailure::None, 0};
}

bool IsUserTerminal(int fd) {
  // The kernel tells a terminal's session only to a process it is the controlling terminal of.
  if (::tcgetsid(fd) != -1) return true;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  const unsigned major = ::major(info.st_rdev);
  const unsigned minor = ::minor(info.st_rdev);
  constexpr unsigned kTtyMajor = 4;     // tty0 to tty63 are the virtual consoles
  constexpr unsigned kAuxTtyMajor = 5;  // 0: /dev/tty, 1: /dev/console
  constexpr unsigned kVirtualConsoles = 64;
  return (major == kTtyMajor && minor < kVirtualConsoles) ||
         (major == kAuxTtyMajor && (minor == 0 || minor == 1));
}

std::optional<termios> LineStateOf(int fd) {
  termios state{};
  if (::tcgetattr(fd, &state) != 0) return std::nullopt;
  return state;
}

void RestoreLineState(int fd, const termios& state) {
  ::tcsetattr(fd, TCSANOW, &state);
}

void ReleaseDevice(int& fd) {
  if (fd < 0) return;
  ::ioctl(fd, TIOCNXCL);
  ::close(fd);
  fd = -1;
}

void RaiseDtrRts(int fd) {
  int lines = TIOCM_DTR | TIOCM_RTS;
  ::ioctl(fd, TIOCMBIS, &lines);
}

void DropDtr(int fd) {
  int lines = TIOCM_DTR;
  ::ioctl(fd, TIOCMBIC, &lines);
}

void PurgeDevice(int fd) {
  ::tcflush(fd, TCIOFLUSH);
}

void DrainDevice(int fd) {
  while (::tcdrain(fd) != 0 && errno == EINTR) {
  }
}

std::size_t WaitUntilSent(int fd, std::uint32_t baudRate,
                          std::optional<std::chrono::steady_clock::time_point> deadline) {
  using namespace std::chrono;
  if (!deadline) {
    DrainDevice(fd);
    return 0;
  }
  for (;;) {
    int queued = 0;
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return 0;
    const auto now = steady_clock::now();
    if (now >= *deadline) return static_cast<std::size_t>(queued);
    // Ten bit times per byte (start, eight data, stop) is the time the queue needs to empty.
    const auto needed = microseconds(static_cast<std::int64_t>(queued) * 10'000'000 / baudRate);
    const auto pause = std::max<steady_clock::duration>(
        std::min<steady_clock::duration>(needed, *deadline - now), milliseconds(1));
    std::this_thread::sleep_for(pause);
  }
}

}  // namespace qf40::serial
