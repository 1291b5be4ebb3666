/*
 * Builds the on-screen keyboard's key table once and hit-tests picture points against it.
 * TableBuilder adds keys row by row and left to right within a row, so a key's index is its place
 * in that order. KeyboardKeyAt returns that index. The six rows add 14, 15, 15, 14, 13 and 9 keys,
 * exactly kKeyboardKeyCount, so any added key must be matched by that constant. Letters carry
 * lower-case and upper-case labels and codes for the two layers, and every other key repeats one
 * label and code.
 */
#include "model/keyboard_keys.h"

#include <climits>
#include <span>

namespace qf40 {

namespace {

struct RowKey {
  int left;
  int right;
  std::u32string_view label;
  std::uint8_t code;
};

struct Row {
  int top;
  int bottom;
};

// Rows leave gaps, such as 27..31 between the first two, and a point in a gap hits no row. The
// last row ends at the picture's bottom pixel.
constexpr std::array<Row, 6> kRows = {
    {{0, 26}, {32, 56}, {60, 84}, {88, 112}, {116, 140}, {144, kKeyboardHeight - 1}}};

// The twelve columns that the function keys and the digits share.
constexpr std::array<int, 12> kColumnLeft = {27,  54,  80,  106, 132, 158,
                                             184, 210, 236, 262, 288, 314};
// Each column spans 26 pixels with bounds included, leaving one free pixel, such as 53, between
// neighbours.
constexpr std::array<int, 12> kColumnRight = {52,  78,  104, 130, 156, 182,
                                              208, 234, 260, 286, 312, 338};

constexpr std::array<std::u32string_view, 12> kFunctionLabels = {
    U"F1", U"F2", U"F3", U"F4", U"F5", U"F6", U"F7", U"F8", U"F9", U"F10", U"F11", U"F12"};
constexpr std::u32string_view kDigitRow = U"1234567890-=";
// The digits' codes equal the ASCII values of their characters.
constexpr std::array<std::uint8_t, 12> kDigitRowCodes = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36,
                                                         0x37, 0x38, 0x39, 0x30, 0xBD, 0xBB};

constexpr std::u32string_view kRow3Keys = U"QWERTYUIOP[]\\";
// These are for the last three characters of the row, at indexes 10..12.
constexpr std::array<std::uint8_t, 3> kRow3PunctuationCodes = {0xDB, 0xDD, 0xDC};
constexpr std::u32string_view kRow4Keys = U"ASDFGHJKL;'";
constexpr std::array<std::uint8_t, 2> kRow4PunctuationCodes = {0xBA, 0xDE};
constexpr std::u32string_view kRow5Keys = U"ZXCVBNM,./\u2191";
// These are for ',', '.', '/' and the up arrow, at indexes 7..10.
constexpr std::array<std::uint8_t, 4> kRow5OtherCodes = {0xBC, 0xBE, 0xBF, 0x26};

// Single-character labels are views into these, one per character and layer.
constexpr std::u32string_view kLetters = U"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The labels are views into these literals, which have static storage, so the views never dangle.
constexpr std::u32string_view kLowerLetters = U"abcdefghijklmnopqrstuvwxyz";

class TableBuilder {
 public:
  std::array<KeyboardKey, kKeyboardKeyCount> Build() {
    Row1();
    Row2();
    Row3();
    Row4();
    Row5();
    Row6();
    return keys_;
  }

 private:
  void Add(int row, int left, int right, std::u32string_view label, std::uint8_t code) {
    keys_[next_++] = {kRows[row].top, kRows[row].bottom, left, right, {label, label}, {code, code}};
  }
  // A letter or a single character of `text` at `index`, on a 26-wide column grid from `left`.
  void AddCharacter(int row, int left, std::u32string_view text, std::size_t index,
                    std::uint8_t otherCode) {
    const char32_t c = text[index];
    // A key spans 25 pixels, so with a pitch of 26 one pixel stays free. For example, Q covers
    // 44..68, pixel 69 hits nothing, and W starts at 70.
    const int right = left + 24;
    if (c >= U'A' && c <= U'Z') {
      const auto letter = static_cast<std::size_t>(c - U'A');
      // Example: Q is letter 16, giving 'q' with 0x71 in layer 0 and 'Q' with 0x51 in layer 1.
      keys_[next_++] = {
          kRows[row].top,
          kRows[row].bottom,
          left,
          right,
          {kLowerLetters.substr(letter, 1), kLetters.substr(letter, 1)},
          {static_cast<std::uint8_t>(0x61 + letter), static_cast<std::uint8_t>(0x41 + letter)}};
    } else {
      // Only non-letters use otherCode; the 0 that callers pass for letters is ignored.
      Add(row, left, right, text.substr(index, 1), otherCode);
    }
  }

  void Row1() {
    // INT_MIN lets the first key of a row take every point to its left.
    Add(0, INT_MIN, 25, U"Esc", 0x1B);
    for (std::size_t i = 0; i < 12; ++i) {
      // F1..F12 get codes 0x70..0x7B.
      Add(0, kColumnLeft[i], kColumnRight[i], kFunctionLabels[i],
          static_cast<std::uint8_t>(0x70 + i));
    }
    Add(0, 340, 380, U"Pause", 0x13);
  }
  void Row2() {
    Add(1, INT_MIN, 25, U"`", 0xC0);
    for (std::size_t i = 0; i < 12; ++i) {
      Add(1, kColumnLeft[i], kColumnRight[i], kDigitRow.substr(i, 1), kDigitRowCodes[i]);
    }
    Add(1, 340, 380, U"Back", 0x08);
    Add(1, 382, 420, U"Scroll", 0x91);
  }
  void Row3() {
    Add(2, INT_MIN, 42, U"Tab", 0x09);
    for (std::size_t i = 0; i < kRow3Keys.size(); ++i) {
      // Key i of this row starts at 44 + 26i, so '\' at index 12 covers 356..380, just before Home
      // at 382.
      AddCharacter(2, 44 + 26 * static_cast<int>(i), kRow3Keys, i,
                   i >= 10 ? kRow3PunctuationCodes[i - 10] : 0);
    }
    Add(2, 382, 420, U"Home", 0x24);
  }
  void Row4() {
    Add(3, INT_MIN, 52, U"Caps", 0x14);
    for (std::size_t i = 0; i < kRow4Keys.size(); ++i) {
      // ';' at index 9 covers 288..312 and the quote covers 314..338, just before Enter at 340.
      AddCharacter(3, 54 + 26 * static_cast<int>(i), kRow4Keys, i,
                   i >= 9 ? kRow4PunctuationCodes[i - 9] : 0);
    }
    Add(3, 340, 380, U"Enter", 0x0D);
    Add(3, 382, 420, U"PgUp", 0x21);
  }
  void Row5() {
    Add(4, INT_MIN, 68, U"Shift", 0x10);
    for (std::size_t i = 0; i < kRow5Keys.size(); ++i) {
      // The up arrow at index 10 covers 330..354; points from 355 to 381 hit no key.
      AddCharacter(4, 70 + 26 * static_cast<int>(i), kRow5Keys, i,
                   i >= 7 ? kRow5OtherCodes[i - 7] : 0);
    }
    Add(4, 382, 420, U"PgDn", 0x22);
  }
  void Row6() {
    Add(5, INT_MIN, 25, U"Crtl", 0x11);
    Add(5, 27, 52, U"Alt", 0x12);
    Add(5, 54, 78, U"Ins", 0x2D);
    Add(5, 80, 104, U"Del", 0x2E);
    Add(5, 106, 302, U" Space", 0x20);
    Add(5, 304, 328, U"\u2190", 0x25);
    Add(5, 330, 354, U"\u2193", 0x28);
    Add(5, 356, 380, U"\u2192", 0x27);
    Add(5, 382, 420, U"End", 0x23);
  }

  std::array<KeyboardKey, kKeyboardKeyCount> keys_{};
  std::size_t next_ = 0;
};

}  // namespace

const std::array<KeyboardKey, kKeyboardKeyCount>& KeyboardKeys() {
  // The function-local static is built on the first call only, even if several threads make that
  // call at once.
  static const std::array<KeyboardKey, kKeyboardKeyCount> keys = TableBuilder().Build();
  return keys;
}

std::optional<int> KeyboardKeyAt(int x, int y) {
  const auto& keys = KeyboardKeys();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyboardKey& key = keys[i];
    const bool firstRow = key.top == kRows.front().top;
    const bool lastRow = key.top == kRows.back().top;
    // A y above the picture still lands in the first row and one below it in the last. A y in a
    // gap between rows, such as 28, matches no key.
    const bool inRow = (y >= key.top || firstRow) && (y <= key.bottom || lastRow);
    if (inRow && x >= key.left && x <= key.right) return static_cast<int>(i);
  }
  return std::nullopt;
}

}  // namespace qf40
