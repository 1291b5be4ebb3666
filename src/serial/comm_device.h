// POSIX steps on a terminal device: exclusive open, modem lines, purge, waiting for output.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <termios.h>

#include "serial/serial_port.h"

namespace qf40::serial {

struct DeviceOpenResult {
  int fd = -1;
  OpenFailure failure = OpenFailure::None;
  int error = 0;  // errno of the failing step
};

// The errors of a device that went away: a hung-up line, an unplugged adapter.
bool IsDisconnectError(int error);

// Opens read-write, non-blocking, without becoming the controlling terminal, and takes the device
// for this process alone: flock (which also holds against root) plus TIOCEXCL.
DeviceOpenResult OpenExclusive(const std::string& path);

// The terminal this program was started from (whatever name it is opened by, /dev/tty too) or
// the console: settings for a panel would leave the user's typing raw, without echo.
bool IsUserTerminal(int fd);

// The line settings as the device has them before the port changes them, and putting them back,
// so that the device is left as it was found.
std::optional<termios> LineStateOf(int fd);
void RestoreLineState(int fd, const termios& state);

// Gives up the exclusive hold and closes. A pseudo-terminal keeps its exclusive flag for as long
// as its other end is open, so without this an ordinary user could not open it again.
void ReleaseDevice(int& fd);

// DTR and RTS up; a pseudo-terminal has no modem lines, and its refusal is no error.
void RaiseDtrRts(int fd);
void DropDtr(int fd);

// Discards both directions.
void PurgeDevice(int fd);

// Blocks until every written byte has left the device (or it failed).
void DrainDevice(int fd);

// Waits, sleeping for the transmission time of what is left, until the output queue is empty or
// the deadline passes; without a deadline waits as long as it takes. Returns the bytes still
// queued.
std::size_t WaitUntilSent(int fd, std::uint32_t baudRate,
                          std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace qf40::serial
