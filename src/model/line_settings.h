// Typed line settings (baud, parity, data bits, stop bits), the list items that stand for them,
// and the packed line-settings byte (record byte 3).
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qf40 {

// The nine rates of every baud list, in list order; the serial port offers exactly these.
inline constexpr std::array<std::uint32_t, 9> kBaudRates = {1200, 1800,  2400,  4800, 7200,
                                                            9600, 14400, 19200, 38400};

// Each enumerator's value is its item in the lists and its code on the line.
enum class Baud : std::uint8_t { k1200, k1800, k2400, k4800, k7200, k9600, k14400, k19200, k38400 };
enum class Parity : std::uint8_t { None = 0, Odd = 1, Even = 2 };
enum class DataBits : std::uint8_t { Eight, Seven };
// The port's coding: 0 one, 1 one and a half, 2 two.
enum class StopBits : std::uint8_t { One = 0, OneAndHalf = 1, Two = 2 };

struct LineSettings {
  Baud baud = Baud::k19200;
  Parity parity = Parity::None;
  DataBits dataBits = DataBits::Eight;
  StopBits stopBits = StopBits::One;
  friend bool operator==(const LineSettings&, const LineSettings&) = default;
};

// What every port choice and the end of a test opens: 19200 baud, 8 data bits, no parity, 1 stop.
inline constexpr LineSettings kPortDefaults{};

constexpr std::uint32_t BaudRateOf(Baud baud) {
  return kBaudRates[static_cast<std::size_t>(baud)];
}
constexpr std::optional<Baud> BaudOfRate(std::uint32_t rate) {
  for (std::size_t i = 0; i < kBaudRates.size(); ++i) {
    if (kBaudRates[i] == rate) return static_cast<Baud>(i);
  }
  return std::nullopt;
}
constexpr std::uint8_t DataBitCount(DataBits bits) {
  return bits == DataBits::Seven ? 7 : 8;
}
constexpr std::uint8_t ParityCode(Parity parity) {
  return static_cast<std::uint8_t>(parity);
}
constexpr std::uint8_t StopBitsCode(StopBits stop) {
  return static_cast<std::uint8_t>(stop);
}

// Item indexes of the baud, parity, data-bit and stop-bit lists; -1 means no selection. The
// lists show "8 bits", "7 bits" and "2 bits", "1 bit" in that order.
struct LineSettingsLists {
  int baud = -1;
  int parity = -1;
  int dataBits = -1;
  int stopBits = -1;
  friend bool operator==(const LineSettingsLists&, const LineSettingsLists&) = default;
};

// The list items that show `settings`; one and a half stop bits has no item and shows "1 bit".
LineSettingsLists ListsOf(const LineSettings& settings);
// The settings four lists choose; empty while the baud list has no selection. A parity list
// without a selection reads as none; a data-bit or stop-bit list without one as 7 data bits and
// one stop bit, as any item but the first does.
std::optional<LineSettings> SettingsOf(const LineSettingsLists& lists);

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
