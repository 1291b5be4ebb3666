// Opening and closing the device: CommOpen, CommSetLine, CommClose.
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "serial/comm_device.h"
#include "serial/diagnostics.h"
#include "serial/serial_port_impl.h"

namespace qf40::serial {
namespace {

// OpenFailure::Other has no fixed wording, so the errno text of the failing step is used instead.
std::string ReasonFor(const DeviceOpenResult& result) {
  if (result.failure != OpenFailure::Other) return OpenFailureReason(result.failure);
  return std::strerror(result.error);
}

// Appended only to the debug line, never to failureReason or to the message the user sees.
const char* HintFor(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::PermissionDenied:
      return " (add the user to the dialout group: sudo usermod -aG dialout $USER, then log in "
             "again)";
    case OpenFailure::InUse:
      return " (another program holds it; fuser shows which)";
    case OpenFailure::NoSuchDevice:
      return " (choose the adapter's device under Settings > COM, 其他連接埠...)";
    default:
      return "";
  }
}

void CloseQuietly(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

}  // namespace

// Opens exclusively, saves the line state, purges, applies the settings, then creates the wake
// eventfd and the watch thread. Each failing step undoes the earlier ones in reverse and records
// lastFailure and failureReason. Failures to open the device or to start the thread also queue a
// message in out; a line-settings failure does not.
bool SerialPort::Impl::CommOpen(const std::string& path, Outbox& out) {
  const DeviceOpenResult device = OpenExclusive(path);
  if (device.fd < 0) {
    lastFailure.store(device.failure);
    failureReason = ReasonFor(device);
    DebugLine("open %s failed: %s (errno %d)%s", path.c_str(), std::strerror(device.error),
              device.error, HintFor(device.failure));
    out.push_back(CantOpenMessage(path, failureReason));
    return false;
  }
  fd = device.fd;
  // Saved before any change so that RestoreLine can put the device back as found; if tcgetattr
  // fails this stays empty and nothing is restored.
  lineBefore = LineStateOf(fd);
  // Discards bytes queued before this open so they never reach the reader.
  PurgeDevice(fd);

  std::string why;
  if (!CommSetLine(fd, settings, why)) {
    running.store(false);
    RestoreLine();
    ReleaseDevice(fd);
    lastFailure.store(OpenFailure::LineSettings);
    failureReason = OpenFailureReason(OpenFailure::LineSettings) + ": " + why;
    DebugLine("%s: %s", path.c_str(), failureReason.c_str());
    return false;
  }
  // Integer division: 9600 baud gives 2 ms per byte and 19200 gives 1. Any rate above 19200 gives
  // 0, which CommWrite treats as no write deadline.
  writeMsPerByte = 19200 / BaudRateOf(settings.baud);

  wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  std::string threadError;
  if (wakeFd < 0) {
    threadError = std::strerror(errno);
  } else {
    // Stored before the thread is created, so the new thread cannot observe them still false.
    running.store(true);
    receiving.store(true);
    try {
      watchThread = std::thread(&Impl::WatchThread, this, path);
    } catch (const std::system_error& error) {
      // std::thread reports a failure to start by throwing std::system_error.
      threadError = error.what();
    }
  }
  if (!threadError.empty()) {
    running.store(false);
    receiving.store(false);
    CloseQuietly(wakeFd);
    RestoreLine();
    ReleaseDevice(fd);
    lastFailure.store(OpenFailure::Thread);
    failureReason = OpenFailureReason(OpenFailure::Thread) + ": " + threadError;
    DebugLine("%s: %s", path.c_str(), failureReason.c_str());
    out.push_back(CantCreateWatchThreadMessage(failureReason));
    return false;
  }

  // Set only after every step has succeeded.
  open.store(true);
  DebugLine("%s open: %u baud, %u data bits, parity %u, stop bits %u", path.c_str(),
            BaudRateOf(settings.baud), DataBitCount(settings.dataBits), ParityCode(settings.parity),
            StopBitsCode(settings.stopBits));
  return true;
}

bool SerialPort::Impl::CommSetLine(int device, const LineSettings& line, std::string& reason) {
  if (!ApplyLineSettings(device, line, reason)) return false;
  RaiseDtrRts(device);
  return true;
}

// Resetting lineBefore makes a second call do nothing.
void SerialPort::Impl::RestoreLine() {
  if (fd >= 0 && lineBefore) RestoreLineState(fd, *lineBefore);
  lineBefore.reset();
}

void SerialPort::Impl::CommClose() {
  running.store(false);
  // running is already false when wakeFd is written, and the thread is joined before the
  // descriptors it uses are closed below.
  if (watchThread.joinable()) {
    const std::uint64_t wake = 1;
    [[maybe_unused]] ssize_t written = ::write(wakeFd, &wake, sizeof wake);
    watchThread.join();
  }
  receiving.store(false);
  if (fd >= 0) {
    // DTR drops before the line state is restored and the device is closed.
    DropDtr(fd);
    // Discarding the output also keeps close() from waiting for bytes that cannot leave.
    PurgeDevice(fd);
    RestoreLine();
  }
  // Runs even when fd is already -1, in which case ReleaseDevice does nothing.
  ReleaseDevice(fd);
  CloseQuietly(wakeFd);
  open.store(false);
  DebugLine("%s closed", CurrentDevicePath().c_str());
}

}  // namespace qf40::serial
