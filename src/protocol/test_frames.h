// The bytes of a test send: the frame taken from the data cells, the hold and release frames,
// the sending-mode repeat table and the read-adjust-write rule.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qf40::protocol {

using Bytes = std::vector<std::uint8_t>;

// Cells a test frame may take: 16 or 32 when the first-frame boxes ask for it, else 48.
std::size_t TestCellLimit(bool limit16, bool limit32);

// One cell's byte by the test's own rule. Hex: 16 x first digit + second digit, where only
// "0".."9" and "A".."F" count and anything else (or no second character) counts 0. ASCII: the
// code of the first character, low 8 bits.
std::uint8_t TestCellByte(std::u32string_view text, bool asciiMode);

// The cells up to the first empty one, at most `limit` of them, one byte each.
Bytes BuildTestFrame(std::span<const std::u32string> cells, std::size_t limit, bool asciiMode);

inline constexpr std::size_t kHoldFrameSize = 9;
inline constexpr std::array<std::uint8_t, kHoldFrameSize> kReleaseFrame = {
    0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF};

// In hexadecimal mode an 8-byte frame 0A AA A0 05 0C 00 FE xx is held: sent as those 8 bytes and
// FF, and released later by kReleaseFrame. Empty for every other frame.
std::optional<std::array<std::uint8_t, kHoldFrameSize>> HoldFrameFor(
    std::span<const std::uint8_t> frame, bool asciiMode);

// What a press does for a sending-mode item: one send, a send every interval, or nothing.
struct SendingPlan {
  enum class Kind { Once, Repeat, Nothing };
  Kind kind = Kind::Nothing;
  std::uint32_t intervalMs = 0;
  friend bool operator==(const SendingPlan&, const SendingPlan&) = default;
};
SendingPlan SendingPlanFor(int sendingModeItem);

// Read-adjust-write: the answer's last nine bytes are the template of the write-back; the third
// and second bytes from the end carry the value as two hex characters.
inline constexpr std::size_t kWriteBackSize = 9;
enum class AdjustDirection { Up, Down };
struct ReadAdjust {
  int value = 0;         // after the step, 0..255
  bool clamped = false;  // the step was cut at 255 or 0
  std::array<std::uint8_t, kWriteBackSize> writeBack{};
};
// Empty for an answer shorter than nine bytes: nothing is written back.
std::optional<ReadAdjust> AdjustReadValue(std::span<const std::uint8_t> answer,
                                          AdjustDirection direction, int step);

}  // namespace qf40::protocol
