// Line settings of an open terminal device through the kernel's termios2 interface, which takes
// any baud rate (1800, 7200 and 14400 have no B-constant). Kept apart from <termios.h> users:
// <asm/termbits.h> defines the same names differently.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qf40::serial {

struct LineSettings {
  std::uint32_t baudRate = 19200;
  std::uint8_t dataBits = 8;
  std::uint8_t parity = 0;    // 0 none, 1 odd, 2 even
  std::uint8_t stopBits = 0;  // 0 one, 1 one and a half, 2 two
};

// The nine rates the panels speak.
bool IsSupportedBaudRate(std::uint32_t baudRate);

// Puts the device in raw mode with these settings, no flow control, parity checking on input.
// On failure returns false and says why in `reason` ("unsupported baud rate 0", ...).
bool ApplyLineSettings(int fd, const LineSettings& settings, std::string& reason);

// What the device holds now.
struct LineState {
  std::uint32_t outputBaudRate = 0;
  std::uint32_t inputBaudRate = 0;
  std::uint8_t dataBits = 0;
  std::uint8_t parity = 0;
  std::uint8_t stopBits = 0;
  bool parityCheck = false;  // INPCK
  bool rawInput = false;     // no canonical input, echo, signals or CR/LF/strip translation
  bool rawOutput = false;    // no output processing
  bool softwareFlowControl = false;
  bool hardwareFlowControl = false;
  bool ignoresModemLines = false;  // CLOCAL
  bool receiverOn = false;         // CREAD
  std::uint8_t minChars = 0;       // VMIN
  std::uint8_t readTimeout = 0;    // VTIME
};
std::optional<LineState> ReadLineState(int fd);

}  // namespace qf40::serial
