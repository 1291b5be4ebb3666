// The packed line-settings byte (record byte 3) and the four list indexes it is made from.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qf40 {

inline constexpr std::array<std::uint32_t, 9> kBaudRates = {1200, 1800,  2400,  4800, 7200,
                                                            9600, 14400, 19200, 38400};

// Item indexes of the baud, parity, data-bit and stop-bit lists; -1 means no selection.
struct LineSettingsLists {
  int baud = -1;
  int parity = -1;
  int dataBits = -1;
  int stopBits = -1;
  friend bool operator==(const LineSettingsLists&, const LineSettingsLists&) = default;
};

// baud x 16 (low 8 bits) + parity code + data bits x 4 + stop bits x 8, low 8 bits.
std::uint8_t EncodeLineSettingsByte(const LineSettingsLists& lists);

// The list items a byte selects. baud is bits 7..4 as is (9..15 select nothing in a 9-item
// list); parity is empty for code 1, which leaves the parity list as it was.
struct DecodedLineSettings {
  int baud;
  std::optional<int> parity;
  int dataBits;
  int stopBits;
};
DecodedLineSettings DecodeLineSettingsByte(std::uint8_t value);

}  // namespace qf40
