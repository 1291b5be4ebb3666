/*
 * Turns the test page's cells into frame bytes and decides what a send does. BuildTestFrame reads
 * each cell through TestCellByte, HoldFrameFor widens one eight-byte hexadecimal frame into a
 * nine-byte hold frame, SendingPlanFor maps a sending-mode item to one send or a repeat interval,
 * and AdjustReadValue steps the hex value in a read answer and rewrites the answer's last nine
 * bytes as the write-back. Every function works only on its arguments and these constants.
 */
#include "protocol/test_frames.h"

#include <algorithm>

#include "model/hex_text.h"

namespace qf40::protocol {

namespace {

constexpr std::array<std::uint8_t, 7> kHoldPrefix = {0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE};
constexpr std::size_t kHoldableFrameSize = 8;
constexpr std::array<std::uint32_t, 9> kRepeatIntervalsMs = {100,  200,  300,  500,  1000,
                                                             2000, 3000, 5000, 10000};
// Items 0..2 send once and items 3..11 take the nine intervals in order, so item 5 repeats every
// 300 ms and item 12 or -1 does nothing.
constexpr int kFirstRepeatItem = 3;
constexpr int kLastOnceItem = 2;

// Unlike the editor's own digit rule, anything that is no digit counts 0 here.
int TestDigit(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  // Only uppercase letters count, so a lowercase "a" gives 0.
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return 0;
}

}  // namespace

std::size_t TestCellLimit(bool limit16, bool limit32) {
  if (limit32) return 32;
  if (limit16) return 16;
  return 48;
}

std::uint8_t TestCellByte(std::u32string_view text, bool asciiMode) {
  if (text.empty()) return 0;
  // A character above 255 keeps only its low byte, so U+0141 gives 0x41.
  if (asciiMode) return static_cast<std::uint8_t>(text[0] & 0xFF);
  const int high = TestDigit(text[0]);
  const int low = text.size() > 1 ? TestDigit(text[1]) : 0;
  // For "3G" the high digit is 3 and G counts 0, giving 0x30; a lone "7" gives 0x70.
  return static_cast<std::uint8_t>(high * 16 + low);
}

Bytes BuildTestFrame(std::span<const std::u32string> cells, std::size_t limit, bool asciiMode) {
  Bytes frame;
  // The loop stops at the first empty cell even below the limit, so cells after a gap never reach
  // the frame; the min keeps i inside cells when there are fewer than limit.
  for (std::size_t i = 0; i < std::min(limit, cells.size()) && !cells[i].empty(); ++i) {
    frame.push_back(TestCellByte(cells[i], asciiMode));
  }
  return frame;
}

std::optional<std::array<std::uint8_t, kHoldFrameSize>> HoldFrameFor(
    std::span<const std::uint8_t> frame, bool asciiMode) {
  // Held only in hex mode, only at exactly eight bytes, and only when the first seven match the
  // prefix; the eighth byte may be anything.
  if (asciiMode || frame.size() != kHoldableFrameSize ||
      !std::equal(kHoldPrefix.begin(), kHoldPrefix.end(), frame.begin())) {
    return std::nullopt;
  }
  std::array<std::uint8_t, kHoldFrameSize> hold{};
  std::copy(frame.begin(), frame.end(), hold.begin());
  // The eight frame bytes fill positions 0..7 and the ninth is set to FF.
  hold.back() = 0xFF;
  return hold;
}

SendingPlan SendingPlanFor(int item) {
  if (item >= 0 && item <= kLastOnceItem) return {SendingPlan::Kind::Once, 0};
  const int repeat = item - kFirstRepeatItem;
  if (repeat >= 0 && repeat < static_cast<int>(kRepeatIntervalsMs.size())) {
    return {SendingPlan::Kind::Repeat, kRepeatIntervalsMs[static_cast<std::size_t>(repeat)]};
  }
  return {SendingPlan::Kind::Nothing, 0};
}

std::optional<ReadAdjust> AdjustReadValue(std::span<const std::uint8_t> answer,
                                          AdjustDirection direction, int step) {
  if (answer.size() < kWriteBackSize) return std::nullopt;
  const std::size_t n = answer.size();
  // The two bytes are read as characters: an answer ending '3', 'C' and one more byte gives 16 x 3
  // + 12 = 60.
  const int read = 16 * TestDigit(answer[n - 3]) + TestDigit(answer[n - 2]);
  const int moved = direction == AdjustDirection::Up ? read + step : read - step;
  ReadAdjust result;
  // A step past the range is cut and flagged: 250 up by 10 gives 260, so the value is 255 and
  // clamped is true.
  result.value = std::clamp(moved, 0, 255);
  result.clamped = result.value != moved;
  std::copy(answer.end() - kWriteBackSize, answer.end(), result.writeBack.begin());
  // Positions within the nine: value at 6 and 7 (third and second from the end), "W" at 3.
  result.writeBack[6] =
      static_cast<std::uint8_t>(HexDigitChar(static_cast<unsigned>(result.value) >> 4u));
  result.writeBack[7] =
      static_cast<std::uint8_t>(HexDigitChar(static_cast<unsigned>(result.value)));
  result.writeBack[3] = 'W';
  return result;
}

}  // namespace qf40::protocol
