#include "model/line_settings.h"

namespace qf40 {

namespace {

constexpr int kStopTwoItem = 0;  // "2 bits"
constexpr int kStopOneItem = 1;  // "1 bit"
constexpr int kDataEightItem = 0;
constexpr int kDataSevenItem = 1;

// Item 0 ("無") and no selection both give 0; parity code 1 is never produced by the lists.
int ParityTerm(int parityItem) {
  return parityItem <= 0 ? 0 : parityItem + 1;
}
}  // namespace

LineSettingsLists ListsOf(const LineSettings& settings) {
  return {.baud = static_cast<int>(settings.baud),
          .parity = static_cast<int>(settings.parity),
          .dataBits = settings.dataBits == DataBits::Seven ? kDataSevenItem : kDataEightItem,
          .stopBits = settings.stopBits == StopBits::Two ? kStopTwoItem : kStopOneItem};
}

std::optional<LineSettings> SettingsOf(const LineSettingsLists& lists) {
  if (lists.baud < 0 || lists.baud >= static_cast<int>(kBaudRates.size())) return std::nullopt;
  LineSettings settings;
  settings.baud = static_cast<Baud>(lists.baud);
  settings.parity = lists.parity == 1   ? Parity::Odd
                    : lists.parity == 2 ? Parity::Even
                                        : Parity::None;
  // Only the first item chooses 8 data bits and two stop bits; any other index, none included,
  // is 7 data bits and one stop bit.
  settings.dataBits = lists.dataBits == kDataEightItem ? DataBits::Eight : DataBits::Seven;
  settings.stopBits = lists.stopBits == kStopTwoItem ? StopBits::Two : StopBits::One;
  return settings;
}

std::uint8_t EncodeLineSettingsByte(const LineSettingsLists& lists) {
  const int baudBits = (lists.baud * 16) & 0xFF;
  const int value = baudBits + ParityTerm(lists.parity) + lists.dataBits * 4 + lists.stopBits * 8;
  return static_cast<std::uint8_t>(value & 0xFF);
}

DecodedLineSettings DecodeLineSettingsByte(std::uint8_t value) {
  DecodedLineSettings decoded{};
  decoded.baud = value >> 4;
  switch (value & 0x03) {
    case 0:
      decoded.parity = 0;
      break;
    case 2:
      decoded.parity = 1;
      break;
    case 3:
      decoded.parity = 2;
      break;
    default:
      break;  // code 1 leaves the parity list as it was
  }
  decoded.dataBits = (value & 0x04) ? 1 : 0;
  decoded.stopBits = (value & 0x08) ? 1 : 0;
  return decoded;
}

}  // namespace qf40
