// The on-screen keyboard's 80 keys: where each sits on the keyboard picture, its label and its
// code in both layers, and the hit test that the picture's clicks use.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qf40 {

inline constexpr int kKeyboardKeyCount = 80;
inline constexpr int kKeyboardWidth = 422;
inline constexpr int kKeyboardHeight = 170;

struct KeyboardKey {
  int top;  // picture rows, bounds included
  int bottom;
  int left;  // picture columns, bounds included
  int right;
  // Layer 0 (lower-case letters) and layer 1 (upper case); equal for every key but the letters.
  std::array<std::u32string_view, 2> label;
  std::array<std::uint8_t, 2> code;
};

const std::array<KeyboardKey, kKeyboardKeyCount>& KeyboardKeys();

// The key at a point of the picture. The first row reaches upward and the last row downward
// without limit, and the first key of each row leftward; the gaps between keys belong to none.
std::optional<int> KeyboardKeyAt(int x, int y);

}  // namespace qf40
