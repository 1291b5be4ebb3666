/*
 * Passes the protocol port's calls on to the serial port, turning spans into pointer-and-length
 * calls; opening always closes the earlier connection first.
 */
#include "link/serial_link.h"

namespace qf40 {

bool SerialLink::Open(const LineSettings& settings) {
  port_.ClosePort();
  port_.OpenPort(settings);
  return port_.IsOpen();
}

bool SerialLink::Send(std::span<const std::uint8_t> bytes) {
  return port_.SendBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void SerialLink::ReadReceived(std::size_t offset, std::span<std::uint8_t> dest) const {
  port_.ReadBuffer(offset, dest.data(), dest.size());
}

}  // namespace qf40
