// The panel's layout table, header records and project-file image as the panel documentation
// lists them, written out here on their own so that the editor and the tool are checked against
// them and not against the code they run.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "support/bytes.h"

namespace qf40::test_support {

inline constexpr std::size_t kRecordBytes = 214;
inline constexpr std::size_t kTableBytes = 64 * kRecordBytes;  // 13696
inline constexpr std::size_t kModeOffset = 13724;
inline constexpr std::size_t kSignatureOffset = 13728;
inline constexpr std::size_t kFileBytes = 13732;
inline constexpr std::size_t kHeaderOffset = 63 * kRecordBytes;

using Record = std::array<std::uint8_t, kRecordBytes>;

struct LayoutRow {
  bool m705;
  int keyCount;
  int r, x0, dx, y0, dy, width, height;  // keys per column, origin, steps and key size
  const char* grid;                      // columns x rows, as the menus name it

  const char* Model() const { return m705 ? "M705" : "M305"; }
};

inline constexpr std::array<LayoutRow, 14> kLayoutRows = {{
    {false, 2, 3, 3, 51, 3, 73, 98, 60, "1 x 2"},
    {false, 3, 3, 3, 51, 3, 49, 98, 35, "1 x 3"},
    {false, 6, 3, 5, 51, 11, 43, 42, 32, "2 x 3"},
    {false, 8, 4, 5, 51, 8, 33, 42, 27, "2 x 4"},
    {false, 9, 3, 0, 34, 11, 44, 34, 32, "3 x 3"},
    {false, 12, 4, 0, 35, 0, 35, 35, 35, "3 x 4"},
    {true, 1, 3, 14, 51, 23, 43, 85, 88, "1 x 1"},
    {true, 2, 2, 4, 51, 13, 60, 105, 48, "1 x 2"},
    {true, 3, 3, 2, 50, 11, 41, 109, 30, "1 x 3"},
    {true, 4, 2, 4, 59, 13, 60, 46, 48, "2 x 2"},
    {true, 6, 3, 2, 59, 11, 41, 50, 30, "2 x 3"},
    {true, 8, 4, 3, 57, 12, 30, 50, 20, "2 x 4"},
    {true, 9, 3, 2, 39, 11, 41, 31, 30, "3 x 3"},
    {true, 12, 4, 3, 38, 12, 30, 32, 20, "3 x 4"},
}};

const LayoutRow& LayoutRowOf(int layout);  // 0..13
// Where key `key` of a layout sits, relative to the picture's key area.
int KeyX(int layout, int key);
int KeyY(int layout, int key);

// Slot 63 as the template of the layout sets it.
Record HeaderOf(int layout);
// A record as selecting an unused key prepares it: bytes 2..111 0xFF, line settings 5, send
// mode 1.
Record PreparedRecord();
// The whole file a freshly started editor saves after a new project of the layout.
Bytes NewProjectFile(int layout);

std::size_t RecordOffset(int slot);
// "slot 3 offset 17", "settings value 2", "mode word" or "signature" for a file offset.
std::string ProjectFilePlace(std::size_t offset);
// SameBytes for project-file images, naming the slot and field of the first difference.
::testing::AssertionResult SameProjectFile(std::span<const std::uint8_t> actual,
                                           std::span<const std::uint8_t> expected);

}  // namespace qf40::test_support
