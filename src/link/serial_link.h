// The program's serial port seen through the protocols' port interface.
#pragma once

#include "protocol/port.h"
#include "serial/serial_port.h"

namespace qf40 {

// Holds only a reference, so the serial port must outlive the link; every call goes straight to
// that port and the link keeps no state of its own.
class SerialLink final : public protocol::Port {
 public:
  explicit SerialLink(serial::SerialPort& port) : port_(port) {}

  bool Open(const LineSettings& settings) override;
  void Close() override { port_.ClosePort(); }
  bool IsOpen() const override { return port_.IsOpen(); }
  bool DeviceLost() const override { return port_.DeviceLost(); }
  bool Send(std::span<const std::uint8_t> bytes) override;
  void EndBlockedSend() override { port_.EndBlockedSend(); }
  void Drain() override { port_.DrainOutput(); }
  void ResetReceived() override { port_.ResetReceived(); }
  std::int32_t ReceivedCount() const override { return port_.ReceivedCount(); }
  void ReadReceived(std::size_t offset, std::span<std::uint8_t> dest) const override;
  bool WaitReceived(std::int32_t count, std::chrono::milliseconds timeout) override {
    return port_.WaitReceived(count, timeout);
  }
  std::uint32_t BaudRate() const override { return port_.BaudRate(); }

  // Reaches past the protocol interface to the wrapped port itself; anything done through it acts
  // on the same connection the link uses.
  serial::SerialPort& Serial() { return port_; }

 private:
  serial::SerialPort& port_;
};

}  // namespace qf40
