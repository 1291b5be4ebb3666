// The 100 data-cell texts of a record and the bytes that cell texts give, in both display modes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "model/hex_text.h"
#include "model/key_record.h"

namespace qf40 {

enum class DisplayMode : int { Hex = 0, Ascii = 1 };

using CellTexts = std::array<CellText, kDataCellCount>;

// Cells 0..63 and 66..81 show hex digits; 64, 65 and 82..99 show decimal numbers.
bool IsHexCell(int cell);
inline bool IsNumberCell(int cell) {
  return !IsHexCell(cell);
}

// The texts the data cells show for a record: empty unless InUse is exactly 1, then each byte
// in the mode's form (0xFF empty), and finally the "FF" fill of the three counted ranges.
CellTexts ShowDataCells(ConstRecordView record, DisplayMode mode);

// Fills "FF" into empty cells inside the ranges counted by cells 0, 48 and 66.
void FillCountedRanges(CellTexts& cells);

// The three count checks: true when every count is within its maximum (45, 15, 15). In ASCII
// mode a count is the byte its cell stores, so that no file or upload carries one past its limit.
bool CountsWithinLimits(const CellTexts& cells, DisplayMode mode);

// Writes record bytes 8..107 from the cell texts. In ASCII mode bytes 8..110 are first set to
// 0xFF, so the copies of the global values at 108..110 end as 0xFF.
void StoreDataCells(const CellTexts& cells, DisplayMode mode, RecordView record);

// The hex cells that belong together: a count cell with the cells it can count (TX 0..45, the RX
// rows 48..63 and 66..81) and the two TX cells beyond the count's reach (46, 47).
struct HexCellGroup {
  int first;
  int last;
};
inline constexpr std::array<HexCellGroup, 4> kHexCellGroups = {
    {{0, 45}, {46, 47}, {48, 63}, {66, 81}}};
std::optional<HexCellGroup> HexCellGroupOf(int cell);

// One cell's text for a byte, and one cell's byte for a text.
CellText CellTextForByte(int cell, std::uint8_t value, DisplayMode mode);
std::uint8_t HexCellByte(std::u32string_view text);

}  // namespace qf40
