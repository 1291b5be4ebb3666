// Moving bytes: CommRead for the WatchThread, CommWrite for SendBytes.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "serial/comm_device.h"
#include "serial/diagnostics.h"
#include "serial/serial_port_impl.h"

namespace qf40::serial {
namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, for poll(); -1 waits without limit.
int PollTimeout(std::optional<Clock::time_point> deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return static_cast<int>(std::max<std::int64_t>(left, 0));
}

struct WriteOutcome {
  std::size_t written = 0;
  int error = 0;
  bool aborted = false;
};

// Non-blocking writes, sleeping in poll() while the device has no room, until all is queued,
// the deadline passes, the device fails or `abortFd` is raised.
WriteOutcome WriteAll(int fd, int abortFd, const std::uint8_t* data, std::size_t count,
                      std::optional<Clock::time_point> deadline) {
  WriteOutcome outcome;
  while (outcome.written < count) {
    const ssize_t n = ::write(fd, data + outcome.written, count - outcome.written);
    if (n > 0) {
      outcome.written += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      outcome.error = errno;
      return outcome;
    }
    // A negative abortFd is ignored by poll().
    pollfd watched[2] = {{fd, POLLOUT, 0}, {abortFd, POLLIN, 0}};
    const pollfd& room = watched[0];
    const int ready = ::poll(watched, 2, PollTimeout(deadline));
    if (ready == 0) return outcome;  // deadline passed
    if (ready < 0 && errno != EINTR) {
      outcome.error = errno;
      return outcome;
    }
    if (ready > 0 && watched[1].revents != 0) {
      outcome.aborted = true;
      return outcome;
    }
    if (ready > 0 && (room.revents & POLLOUT) == 0) {
      outcome.error = EIO;  // hung up or failed without room to write
      return outcome;
    }
  }
  return outcome;
}

}  // namespace

// Stays raised until the last close that raised it has the device, so that no write started
// in between blocks a close still waiting.
void SerialPort::Impl::RaiseWriteAbort() {
  std::lock_guard lock(abortMutex);
  if (closesWaiting++ > 0 || abortWriteFd < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(abortWriteFd, &one, sizeof one);
}

void SerialPort::Impl::ClearWriteAbort() {
  std::lock_guard lock(abortMutex);
  if (--closesWaiting > 0 || abortWriteFd < 0) return;
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t read = ::read(abortWriteFd, &count, sizeof count);
}

int SerialPort::Impl::CommRead(std::uint8_t* dest, std::uint32_t maximum) {
  int waiting = 0;
  if (::ioctl(fd, FIONREAD, &waiting) != 0) return -errno;
  const auto wanted =
      std::min<std::size_t>(maximum, static_cast<std::size_t>(std::max(waiting, 0)));
  if (wanted == 0) return 0;
  for (;;) {
    const ssize_t n = ::read(fd, dest, wanted);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN) return 0;
    return -errno;
  }
}

bool SerialPort::Impl::CommWrite(const std::uint8_t* data, std::uint32_t count, Outbox& out) {
  if (count == 0) return true;
  std::optional<Clock::time_point> deadline;
  if (writeMsPerByte > 0) {
    deadline = Clock::now() + std::chrono::milliseconds(std::uint64_t{writeMsPerByte} * count);
  }

  const WriteOutcome outcome = WriteAll(fd, abortWriteFd, data, count, deadline);
  if (outcome.aborted) {
    DebugLine("Write ended by a close after %zu of %u bytes", outcome.written, count);
    return outcome.written > 0;
  }
  if (outcome.error != 0) {
    if (IsDisconnectError(outcome.error)) {
      if (MarkDeviceLost(outcome.error)) {
        out.push_back(DeviceLostMessage(static_cast<unsigned>(outcome.error), CurrentDevicePath(),
                                        "device disconnected"));
      }
    } else {
      out.push_back(CommErrorMessage(static_cast<unsigned>(outcome.error),
                                     std::string("write failed: ") + std::strerror(outcome.error)));
    }
    DebugLine("Write failed after %zu of %u bytes: %s", outcome.written, count,
              std::strerror(outcome.error));
    // A write that never started fails; one that failed on the way counts as done.
    return outcome.written > 0;
  }

  // As on the line itself, the caller is held until the bytes have gone out (or the deadline,
  // when it has passed already, only asks what is left).
  const std::size_t queued = WaitUntilSent(fd, BaudRateOf(settings.baud), deadline);
  const std::size_t sent = outcome.written - std::min(queued, outcome.written);
  if (sent == count) {
    DebugLine("%zu bytes written", sent);
  } else {
    DebugLine("Probable Write Timeout: Total of %zu bytes sent", sent);
  }
  return true;
}

}  // namespace qf40::serial
