/*
 * Maps sending-mode list items to the record's mode byte and to captions: items up to 21 keep
 * their own number as code, and later items are spaced five codes apart.
 */
#include "model/send_mode.h"

namespace qf40 {

namespace {
constexpr int kLastFineItem = 21;  // items 2..21: 5 ms .. 100 ms in 5 ms steps
}

std::uint8_t SendModeCode(int item) {
  // Item 22 gives 5 × 22 − 84 = 26 and item 57 gives 201, so coarse codes run 26, 31 … 201.
  const int code = item <= kLastFineItem ? item : 5 * item - 84;
  // The mask turns item −1 into 0xFF.
  return static_cast<std::uint8_t>(code & 0xFF);
}

int SendModeItem(std::uint8_t code) {
  if (code <= kLastFineItem) return code;
  // Only 26..201 in steps of five are coarse codes: 26 gives (26 + 84) / 5 = 22.
  if (code >= 26 && code <= 201 && (code - 1) % 5 == 0) return (code + 84) / 5;
  return -1;
}

std::string SendModeCaption(int item) {
  if (item == 0) return "DBCLICK";
  if (item == 1) return "一次碼";
  // Item 2 gives 5 ms, item 21 gives 100 ms, item 22 gives 125 ms and item 57 gives 125 + 35 × 25
  // = 1000 ms.
  const int periodMs = item <= kLastFineItem ? (item - 1) * 5 : 125 + (item - 22) * 25;
  return std::to_string(periodMs) + "ms連續碼";
}

}  // namespace qf40
