// Line settings of an open terminal device through the kernel's termios2 interface, which takes
// any baud rate (1800, 7200 and 14400 have no B-constant). Kept apart from <termios.h> users:
// <asm/termbits.h> defines the same names differently.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/line_settings.h"

namespace qf40::serial {

// Puts the device in raw mode with these settings, no flow control, parity checking on input.
// On failure returns false and says why in `reason` ("one and a half stop bits are not
// available on Linux", ...).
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
