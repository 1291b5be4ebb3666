// The receive loop of an open port.
#include <poll.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "serial/comm_device.h"
#include "serial/diagnostics.h"
#include "serial/serial_port_impl.h"

namespace qf40::serial {
namespace {

std::string Cause(int error) {
  return IsDisconnectError(error) ? "device disconnected" : std::strerror(error);
}

}  // namespace

void SerialPort::Impl::WatchThread(std::string path) {
  std::array<pollfd, 2> watched{{{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}}};
  std::array<std::uint8_t, kReadChunk> chunk{};
  bool overflowReported = false;
  int error = 0;

  // Sleeps in poll() until bytes arrive, the device fails or a close signals the eventfd.
  while (running.load(std::memory_order_acquire) && error == 0) {
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    if (watched[1].revents != 0) break;
    const short device = watched[0].revents;
    if ((device & POLLIN) != 0) {
      int n;
      while ((n = CommRead(chunk.data(), kReadChunk)) > 0) {
        const std::size_t dropped = buffer.Append(chunk.data(), static_cast<std::size_t>(n));
        if (dropped > 0 && !overflowReported) {
          DebugLine("%s: receive buffer full, bytes dropped until the count is reset",
                    path.c_str());
        }
        overflowReported = dropped > 0;
      }
      if (n < 0) error = -n;
    }
    // A hang-up leaves poll() reporting it forever: stop here instead of spinning on it.
    if (error == 0 && (device & (POLLHUP | POLLERR | POLLNVAL)) != 0) error = EIO;
  }

  if (error != 0) {
    DebugLine("%s: reading stopped: %s (errno %d)", path.c_str(), std::strerror(error), error);
    if (MarkDeviceLost(error)) {
      messages.Emit(DeviceLostMessage(static_cast<unsigned>(error), path, Cause(error)));
    }
  }
  receiving.store(false, std::memory_order_release);
}

}  // namespace qf40::serial
