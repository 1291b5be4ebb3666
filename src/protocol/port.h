// What the panel protocols use of a serial port. The program's port and the tests' fake port
// both offer it, so every protocol runs the same against either.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/line_settings.h"

namespace qf40::protocol {

inline constexpr std::size_t kReceiveCapacity = 4096;

class Port {
 public:
  virtual ~Port() = default;

  // Closes whatever is open and opens with `settings`; false when the port could not be opened
  // (the port has told the user why).
  virtual bool Open(const LineSettings& settings) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // True once the open device went away; sends then go nowhere.
  virtual bool DeviceLost() const = 0;

  virtual bool Send(std::span<const std::uint8_t> bytes) = 0;
  // Ends a Send that waits for a device that takes no more bytes (a write at 38400 baud has no
  // deadline), from another thread; the port stays open.
  virtual void EndBlockedSend() {}
  // Returns once everything sent has left.
  virtual void Drain() = 0;

  // Received bytes count from offset 0 again; the bytes themselves stay until overwritten.
  virtual void ResetReceived() = 0;
  virtual std::int32_t ReceivedCount() const = 0;
  // Copies received bytes [offset, offset + dest.size()) as they stand now.
  virtual void ReadReceived(std::size_t offset, std::span<std::uint8_t> dest) const = 0;
  // Sleeps until ReceivedCount reaches `count`, the device goes away or `timeout` passes; true
  // when the count was reached.
  virtual bool WaitReceived(std::int32_t count, std::chrono::milliseconds timeout) = 0;

  // The rate the port is open with, 0 when closed.
  virtual std::uint32_t BaudRate() const = 0;
};

}  // namespace qf40::protocol
