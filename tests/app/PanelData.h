// The layout table and the panel header records as the panel documentation lists them, written
// out here on their own so that the window is checked against them, not against itself.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/EditorFixture.h"

namespace test {

struct LayoutRow {
  bool m705;
  int keyCount;
  int r, x0, dx, y0, dy, width, height;
  const char* grid;  // the key map row
};

inline constexpr std::array<LayoutRow, 14> kLayoutRows = {{
    {false, 2, 3, 3, 51, 3, 73, 98, 60, "1x2"},
    {false, 3, 3, 3, 51, 3, 49, 98, 35, "1x3"},
    {false, 6, 3, 5, 51, 11, 43, 42, 32, "2x3"},
    {false, 8, 4, 5, 51, 8, 33, 42, 27, "2x4"},
    {false, 9, 3, 0, 34, 11, 44, 34, 32, "3x3"},
    {false, 12, 4, 0, 35, 0, 35, 35, 35, "3x4"},
    {true, 1, 3, 14, 51, 23, 43, 85, 88, "1x1"},
    {true, 2, 2, 4, 51, 13, 60, 105, 48, "1x2"},
    {true, 3, 3, 2, 50, 11, 41, 109, 30, "1x3"},
    {true, 4, 2, 4, 59, 13, 60, 46, 48, "2x2"},
    {true, 6, 3, 2, 59, 11, 41, 50, 30, "2x3"},
    {true, 8, 4, 3, 57, 12, 30, 50, 20, "2x4"},
    {true, 9, 3, 2, 39, 11, 41, 31, 30, "3x3"},
    {true, 12, 4, 3, 38, 12, 30, 32, 20, "3x4"},
}};

inline int KeyX(int layout, int key) {
  const LayoutRow& row = kLayoutRows[layout];
  return row.x0 + row.dx * (key / row.r);
}
inline int KeyY(int layout, int key) {
  const LayoutRow& row = kLayoutRows[layout];
  return row.y0 + row.dy * (key % row.r);
}

// The key box of key `key` in the picture's own coordinates.
inline QRect KeyBoxInPicture(int layout, int key) {
  const LayoutRow& row = kLayoutRows[layout];
  const int ox = row.m705 ? 52 : 42;
  const int oy = row.m705 ? 42 : 77;
  return QRect(KeyX(layout, key) + ox, KeyY(layout, key) + oy, row.width + 1, row.height + 1);
}

inline std::vector<std::uint8_t> KeyMapGroups(std::string_view grid) {
  struct Map {
    std::string_view grid;
    std::vector<std::uint8_t> bytes;
  };
  static const std::vector<Map> maps = {
      {"1x1", {0x3C, 0x3C, 0xC4, 0xC4}},
      {"1x2", {0x2C, 0x8C, 0xD4, 0xD4, 0x2C, 0x2C, 0xD4, 0x74}},
      {"1x3", {0x2C, 0xB4, 0xD4, 0xD4, 0x2C, 0x70, 0xD4, 0x90, 0x2C, 0x2C, 0xD4, 0x4C}},
      {"2x2",
       {0x2C, 0x94, 0x74, 0xD4, 0x2C, 0x2C, 0x74, 0x6C, 0x94, 0x94, 0xD4, 0xD4, 0x94, 0x2C, 0xD4,
        0x74}},
      {"2x3", {0x2C, 0xB4, 0x74, 0xD4, 0x2C, 0x70, 0x74, 0x90, 0x2C, 0x2C, 0x74, 0x4C,
               0x8C, 0xB4, 0xD4, 0xD4, 0x8C, 0x70, 0xD4, 0x90, 0x8C, 0x2C, 0xD4, 0x4C}},
      {"2x4", {0x2C, 0xBC, 0x74, 0xD4, 0x2C, 0x8C, 0x74, 0xA4, 0x2C, 0x5C, 0x74,
               0x74, 0x2C, 0x2C, 0x74, 0x44, 0x8C, 0xBC, 0xD4, 0xD4, 0x8C, 0x8C,
               0xD4, 0xA4, 0x8C, 0x5C, 0xD4, 0x74, 0x8C, 0x2C, 0xD4, 0x44}},
      {"3x3", {0x2C, 0xA4, 0x54, 0xD4, 0x2C, 0x6C, 0x54, 0x94, 0x2C, 0x2C, 0x54, 0x54,
               0x6C, 0xA4, 0x94, 0xD4, 0x6C, 0x6C, 0x94, 0x94, 0x6C, 0x2C, 0x94, 0x54,
               0xAC, 0xAC, 0xD4, 0xD4, 0xAC, 0x6C, 0xD4, 0x94, 0xAC, 0x2C, 0xD4, 0x54}},
      {"3x4", {0x2C, 0xBC, 0x54, 0xD4, 0x2C, 0x8C, 0x54, 0xA4, 0x2C, 0x5C, 0x54, 0x74,
               0x2C, 0x2C, 0x54, 0x44, 0x6C, 0xBC, 0x94, 0xD4, 0x6C, 0x8C, 0x94, 0xA4,
               0x6C, 0x5C, 0x94, 0x74, 0x6C, 0x2C, 0x94, 0x44, 0xAC, 0xBC, 0xD4, 0xD4,
               0xAC, 0x8C, 0xD4, 0xA4, 0xAC, 0x5C, 0xD4, 0x74, 0xAC, 0x2C, 0xD4, 0x44}},
  };
  for (const Map& map : maps) {
    if (map.grid == grid) return map.bytes;
  }
  return {};
}

inline void PutText(Record& record, std::size_t offset, std::string_view text) {
  for (char c : text) record[offset++] = static_cast<std::uint8_t>(c);
}

// The built-in header record of a layout.
inline Record HeaderOf(int layout) {
  Record r{};
  r[0] = 0x01;
  r[2] = 0x3F;
  r[3] = 0x58;
  r[5] = 0x01;
  r[7] = 0xFF;
  r[8] = 0x0A;
  PutText(r, 9, "KVX C-M305");
  r[19] = kLayoutRows[layout].m705 ? 1 : 0;
  PutText(r, 20, "KVX-");
  for (std::size_t i = 24; i < 72; ++i) r[i] = 0xFF;
  const auto groups = KeyMapGroups(kLayoutRows[layout].grid);
  for (std::size_t i = 0; i < groups.size(); ++i) r[24 + i] = groups[i];
  for (std::size_t i = 72; i < 96; ++i) r[i] = 0xFF;
  const std::uint8_t parameters[] = {0x14, 0x0A, 0x04, 0x0A, 0x2C, 0x00,
                                     0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF};
  for (std::size_t i = 0; i < 12; ++i) r[96 + i] = parameters[i];
  r[108] = 0x00;
  r[109] = 0x01;
  r[110] = 0x01;
  r[111] = 0xFF;
  r[112] = 0x01;
  r[113] = 0x01;
  PutText(r, 114, "KVX305");
  return r;
}

// A record as a left-button selection prepares it: bytes 2..111 0xFF, line settings 5, send
// mode 1, read step 0xFF.
inline Record PreparedRecord() {
  Record r{};
  for (std::size_t i = 2; i <= 111; ++i) r[i] = 0xFF;
  r[3] = 5;
  r[5] = 1;
  return r;
}

}  // namespace test
