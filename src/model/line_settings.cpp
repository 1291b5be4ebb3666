#include "model/line_settings.h"

namespace qf40 {

namespace {
// Item 0 ("無") and no selection both give 0; parity code 1 is never produced by the lists.
int ParityCode(int parityItem) {
  return parityItem <= 0 ? 0 : parityItem + 1;
}
}  // namespace

std::uint8_t EncodeLineSettingsByte(const LineSettingsLists& lists) {
  const int baudBits = (lists.baud * 16) & 0xFF;
  const int value = baudBits + ParityCode(lists.parity) + lists.dataBits * 4 + lists.stopBits * 8;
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
