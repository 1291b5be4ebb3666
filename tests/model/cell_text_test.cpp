/*
 * Tests the conversion between a key record's data bytes and the editor's cell texts in
 * hexadecimal and ASCII modes. ShowDataCells turns bytes into texts, filling FF into cells inside
 * each row's count. StoreDataCells turns texts back into bytes, and CountsWithinLimits refuses
 * counts above a row's maximum. HexCellGroupOf bounds a paste. The count cells are 0, 48 and 66,
 * with maximums of 45, 15 and 15 in these cases. Number cells such as 65, 84 and 94 show decimal.
 * The round-trip test checks that showing and then storing returns every data byte.
 */
#include <gtest/gtest.h>

#include <random>

#include "model/cell_text.h"
#include "model/record_lifecycle.h"

namespace qf40 {
namespace {

// Prepares the record, then marks it in use, because ShowDataCells shows nothing for a record that
// is not in use.
KeyRecord StoredRecord() {
  KeyRecord r{};
  PrepareRecord(r, 0x58);
  r[field::kInUse] = 1;
  return r;
}

void SetData(KeyRecord& r, int cell, std::uint8_t value) {
  r[field::kDataBytes + cell] = value;
}

TEST(ShowDataCells, UnusedRecordShowsNothing) {
  KeyRecord r{};
  PrepareRecord(r, 5);
  SetData(r, 0, 0x03);
  SetData(r, 1, 0x10);
  for (auto mode : {DisplayMode::Hex, DisplayMode::Ascii}) {
    for (const auto& text : ShowDataCells(r, mode)) EXPECT_TRUE(text.empty());
  }
  r[field::kInUse] = 0xFF;  // after a refused load: neither used nor unused
  for (const auto& text : ShowDataCells(r, DisplayMode::Hex)) EXPECT_TRUE(text.empty());
}

// Count 3 in cell 0 covers cells 1..3: cell 1 shows its byte, and 2 and 3 show FF. Count 2 in cell
// 66 covers 67 and 68, so 69 stays empty while 70 still shows its byte.
TEST(ShowDataCells, FillsFFOnlyInsideTheCountedRange) {
  KeyRecord r = StoredRecord();
  SetData(r, 0, 0x03);
  SetData(r, 1, 0x10);
  SetData(r, 48, 0xFF);  // row 1 count empty: nothing filled
  SetData(r, 66, 0x02);
  SetData(r, 68, 0x20);
  SetData(r, 70, 0x21);
  const auto cells = ShowDataCells(r, DisplayMode::Hex);
  EXPECT_EQ(cells[0], U"03");
  EXPECT_EQ(cells[1], U"10");
  EXPECT_EQ(cells[2], U"FF");
  EXPECT_EQ(cells[3], U"FF");
  EXPECT_EQ(cells[4], U"");
  EXPECT_EQ(cells[48], U"");
  EXPECT_EQ(cells[49], U"");
  EXPECT_EQ(cells[67], U"FF");
  EXPECT_EQ(cells[68], U"20");
  EXPECT_EQ(cells[69], U"");
  EXPECT_EQ(cells[70], U"21") << "a byte beyond the count still shows";
}

// 0x30 is 48, clamped to 45, so cells 1..45 fill. 0x20 is 32, clamped to 15, so cells 49..63 fill.
TEST(ShowDataCells, CountsAreClampedToTheirRows) {
  KeyRecord r = StoredRecord();
  SetData(r, 0, 0x30);   // 48 > 45
  SetData(r, 48, 0x20);  // 32 > 15
  const auto cells = ShowDataCells(r, DisplayMode::Hex);
  for (int i = 1; i <= 45; ++i) EXPECT_EQ(cells[i], U"FF") << i;
  EXPECT_EQ(cells[46], U"") << "the hidden TX cells lie beyond the maximum";
  for (int i = 49; i <= 63; ++i) EXPECT_EQ(cells[i], U"FF") << i;
  EXPECT_EQ(cells[64], U"");
}

TEST(ShowDataCells, NumberCellsShowDecimal) {
  KeyRecord r = StoredRecord();
  SetData(r, 65, 7);
  SetData(r, 84, 200);
  SetData(r, 94, 0);
  const auto cells = ShowDataCells(r, DisplayMode::Hex);
  EXPECT_EQ(cells[65], U"7");
  EXPECT_EQ(cells[84], U"200");
  EXPECT_EQ(cells[94], U"0");
}

// A byte with a key name shows the name (0x20 as " Space", 0x91 as "Scroll"); other printable
// bytes show as the character, and a NUL byte shows as an empty cell.
TEST(ShowDataCells, AsciiModeShowsCharactersAndKeyNames) {
  KeyRecord r = StoredRecord();
  SetData(r, 1, 0x41);
  SetData(r, 2, 0x20);
  SetData(r, 3, 0x91);
  SetData(r, 84, 13);  // a number cell shows names too
  SetData(r, 5, 0x00);
  SetData(r, 6, 0x61);
  const auto cells = ShowDataCells(r, DisplayMode::Ascii);
  EXPECT_EQ(cells[1], U"A");
  EXPECT_EQ(cells[2], U" Space");
  EXPECT_EQ(cells[3], U"Scroll");
  EXPECT_EQ(cells[84], U"Enter");
  EXPECT_EQ(cells[5], U"");
  EXPECT_EQ(cells[6], U"a");
}

TEST(ShowDataCells, AsciiCountCellWithANameFillsTheWholeRange) {
  KeyRecord r = StoredRecord();
  SetData(r, 0, 13);  // shows "Enter": 16 x 'E'(14) + 'n'(-1) = 223, clamped to 45
  const auto cells = ShowDataCells(r, DisplayMode::Ascii);
  EXPECT_EQ(cells[0], U"Enter");
  EXPECT_EQ(cells[45], U"FF");
}

struct CountCheckCase {
  DisplayMode mode;
  int cell;
  std::u32string text;
  bool accepted;
};

// In hexadecimal, "2D7" reads only its first two digits (45) and passes, while invalid text such
// as "G1" or "zz" is never refused here. In ASCII mode the stored byte is counted, and the test
// expects the key name "Enter" to pass in the 15-count cell.
TEST(CountChecks, RefuseCountsAboveTheirMaximumInBothModes) {
  constexpr auto kHex = DisplayMode::Hex;
  constexpr auto kAscii = DisplayMode::Ascii;
  // ASCII mode counts the byte the cell stores: "3" is 0x33, 51 bytes.
  const CountCheckCase cases[] = {
      {kHex, 0, U"2D", true},       {kHex, 0, U"2E", false},      {kHex, 0, U"G1", true},
      {kHex, 0, U"9", true},        {kHex, 0, U"FF", false},      {kHex, 48, U"0F", true},
      {kHex, 48, U"10", false},     {kHex, 66, U"10", false},     {kHex, 66, U"F", true},
      {kHex, 66, U"", true},        {kHex, 0, U"2D7", true},      {kHex, 0, U"zz", true},
      {kAscii, 0, U"3", false},     {kAscii, 0, U"-", true},      {kAscii, 0, U".", false},
      {kAscii, 48, U"Enter", true}, {kAscii, 48, U"\x10", false}, {kAscii, 66, U"\x0F", true},
      {kAscii, 66, U"F5", false},   {kAscii, 0, U"", true},       {kAscii, 0, U"Space", true},
      {kAscii, 0, U" Space", true}};
  for (const auto& c : cases) {
    CellTexts cells;
    cells[c.cell] = c.text;
    EXPECT_EQ(CountsWithinLimits(cells, c.mode), c.accepted)
        << "mode " << static_cast<int>(c.mode) << " cell " << c.cell << " " << ToUtf8(c.text);
  }
}

// A paste fills cells of one group only: a count and what it counts, never the next row.
TEST(HexCellGroups, EveryHexCellInOneGroupEndingWhereItsCountEnds) {
  // Exactly the hex cells have a group.
  for (int cell = 0; cell < kDataCellCount; ++cell) {
    EXPECT_EQ(HexCellGroupOf(cell).has_value(), IsHexCell(cell)) << cell;
  }
  // Pairs of (cell, last cell of its group): a count's group runs through its maximum, and cells
  // 46 and 47 form their own group.
  const std::pair<int, int> ends[] = {{0, 45},  {45, 45}, {46, 47}, {47, 47},
                                      {48, 63}, {63, 63}, {66, 81}, {81, 81}};
  for (const auto& [cell, last] : ends) {
    ASSERT_TRUE(HexCellGroupOf(cell)) << cell;
    EXPECT_EQ(HexCellGroupOf(cell)->last, last) << cell;
  }
  // Cells beyond a count's maximum fall outside its group: 0x2D (45) fits, 46 would not.
  CellTexts cells;
  cells[kTxCountCell] = U"2D";
  EXPECT_TRUE(CountsWithinLimits(cells, DisplayMode::Hex));
  cells[kTxCountCell] = U"2E";
  EXPECT_FALSE(CountsWithinLimits(cells, DisplayMode::Hex));
}

TEST(StoreDataCells, HexModeTextToBytes) {
  // A cell's value is the first digit times 16 plus the second, in the low 8 bits. Lower-case
  // digits count as -1, so "G0" gives -16, which is 0xF0, and "g" gives 0xFF. A third digit is
  // ignored, and an empty cell stores 0xFF.
  const std::pair<std::u32string, int> hex[] = {{U"7", 0x07}, {U"ABC", 0xAB}, {U"G0", 0xF0},
                                                {U"", 0xFF},  {U"g", 0xFF},   {U"0A", 0x0A}};
  for (const auto& [text, value] : hex) {
    CellTexts cells;
    cells[5] = text;
    KeyRecord r{};
    StoreDataCells(cells, DisplayMode::Hex, r);
    EXPECT_EQ(r[field::kDataBytes + 5], value) << ToUtf8(text);
  }
  // Number cells read decimal in the low 8 bits: 300 gives 44, while -1 and non-numeric text give
  // 0xFF.
  const std::pair<std::u32string, int> numbers[] = {
      {U"300", 44}, {U"x", 0xFF}, {U"", 0xFF}, {U"12", 12}, {U"-1", 0xFF}};
  for (const auto& [text, value] : numbers) {
    CellTexts cells;
    cells[84] = text;
    KeyRecord r{};
    StoreDataCells(cells, DisplayMode::Hex, r);
    EXPECT_EQ(r[field::kDataBytes + 84], value) << ToUtf8(text);
  }
}

TEST(StoreDataCells, AsciiModeTextToBytes) {
  // A key name stores its code, while "Space" without the leading space is not a name. A single
  // character stores its code if it fits in a byte, so "é" gives 0xE9 and "鍵" gives 0xFF.
  const std::pair<std::u32string, int> cases[] = {
      {U"Enter", 13}, {U" Space", 32}, {U"Space", 0xFF}, {U"a", 0x61}, {U"F5", 116},
      {U"FF", 0xFF},  {U"", 0xFF},     {U"鍵", 0xFF},    {U"←", 37},   {U"é", 0xE9}};
  for (const auto& [text, value] : cases) {
    CellTexts cells;
    cells[84] = text;  // every cell alike, number cells included
    KeyRecord r{};
    r[field::kOnValue1Copy] = 9;
    StoreDataCells(cells, DisplayMode::Ascii, r);
    EXPECT_EQ(r[field::kDataBytes + 84], value) << ToUtf8(text);
    EXPECT_EQ(r[field::kOnValue1Copy], 0xFF) << "ASCII store overwrites 108..110";
  }
}

// Whatever a record holds, showing it and storing the texts gives the same data bytes back
// (ASCII mode turns 0x00 into 0xFF: a NUL byte shows as an empty cell).
TEST(ShowThenStore, RoundTripsEveryDataByte) {
  // A fixed seed keeps failures repeatable; about a quarter of the bytes are forced to FF so that
  // empty counts and unfilled cells occur.
  std::mt19937 random(12345);
  for (int trial = 0; trial < 200; ++trial) {
    KeyRecord r = StoredRecord();
    for (int i = 0; i < kDataCellCount; ++i) {
      SetData(r, i, static_cast<std::uint8_t>(random() % 4 == 0 ? 0xFF : random() & 0xFF));
    }
    for (auto mode : {DisplayMode::Hex, DisplayMode::Ascii}) {
      KeyRecord back = r;
      StoreDataCells(ShowDataCells(r, mode), mode, back);
      for (int i = 0; i < kDataCellCount; ++i) {
        std::uint8_t expected = r[field::kDataBytes + i];
        if (mode == DisplayMode::Ascii && expected == 0) expected = 0xFF;
        ASSERT_EQ(back[field::kDataBytes + i], expected)
            << "trial " << trial << " cell " << i << " mode " << static_cast<int>(mode);
      }
    }
  }
}

}  // namespace
}  // namespace qf40
