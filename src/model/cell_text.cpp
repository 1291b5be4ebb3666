/*
 * Converts between a record's data bytes and the texts its data cells show, in hex or ASCII mode,
 * with 0xFF showing as an empty cell. ShowDataCells and StoreDataCells are the two directions;
 * FillCountedRanges pads the cells a count covers, and CountsWithinLimits checks the counts before
 * a store.
 */
#include "model/cell_text.h"

#include "model/key_code_names.h"
#include "model/record_lifecycle.h"

namespace qf40 {

namespace {

struct CountedRange {
  int countCell;
  int maximum;
};
// Each count cell is directly followed by the cells it counts: with 3 in cell 0, cells 1..3 are
// counted.
constexpr std::array<CountedRange, 3> kCountedRanges = {
    {{kTxCountCell, 45}, {kRxCount1Cell, 15}, {kRxCount2Cell, 15}}};

constexpr std::uint8_t kEmpty = 0xFF;

std::uint8_t AsciiCellByte(std::u32string_view text) {
  if (text.empty()) return kEmpty;
  // Names first: the arrow names are one character here but two bytes in code page 950.
  if (auto code = KeyCodeFromName(text)) return *code;
  if (text.size() > 1) return kEmpty;
  // A character that does not fit one byte cannot be sent as one.
  return text[0] <= 0xFF ? static_cast<std::uint8_t>(text[0]) : kEmpty;
}

}  // namespace

bool IsHexCell(int cell) {
  return (cell >= 0 && cell <= 63) || (cell >= 66 && cell <= 81);
}

std::optional<HexCellGroup> HexCellGroupOf(int cell) {
  for (const HexCellGroup& group : kHexCellGroups) {
    if (cell >= group.first && cell <= group.last) return group;
  }
  return std::nullopt;
}

// In ASCII mode a byte with a key name shows the name before any character is tried; a plain byte
// such as 65 shows as the one character with that code.
CellText CellTextForByte(int cell, std::uint8_t value, DisplayMode mode) {
  if (value == kEmpty) return {};
  if (mode == DisplayMode::Hex) return IsHexCell(cell) ? ByteToHex(value) : DecimalText(value);
  if (auto name = KeyCodeName(value)) return CellText(*name);
  if (value == 0) return {};  // a NUL character shows as nothing
  return CellText(1, static_cast<char32_t>(value));
}

std::uint8_t HexCellByte(std::u32string_view text) {
  if (text.empty()) return kEmpty;
  // Only the low byte of the value is kept: a text whose value is 421 stores 165.
  return static_cast<std::uint8_t>(CountFromText(text) & 0xFF);
}

void FillCountedRanges(CellTexts& cells) {
  for (const auto& range : kCountedRanges) {
    const auto& countText = cells[range.countCell];
    // An empty count counts nothing, and a count above the maximum fills only up to it: 50 in cell
    // 0 fills cells 1..45.
    int n = countText.empty() ? 0 : CountFromText(countText);
    if (n > range.maximum) n = range.maximum;
    for (int i = 1; i <= n; ++i) {
      auto& cell = cells[range.countCell + i];
      if (cell.empty()) cell = U"FF";
    }
  }
}

CellTexts ShowDataCells(ConstRecordView record, DisplayMode mode) {
  CellTexts cells;
  if (IsInUse(record)) {
    for (int i = 0; i < kDataCellCount; ++i) {
      cells[i] = CellTextForByte(i, record[field::kDataBytes + i], mode);
    }
  }
  FillCountedRanges(cells);
  return cells;
}

bool CountsWithinLimits(const CellTexts& cells, DisplayMode mode) {
  auto count = [mode](std::u32string_view text) {
    // In hex mode the count is the text's value; in ASCII mode it is the byte the text would
    // store, so a '9' in cell 0 counts 57 and fails the limit of 45.
    if (mode == DisplayMode::Hex) return CountFromText(text);
    // 0xFF is what an empty count stores in either mode.
    const std::uint8_t stored = AsciiCellByte(text);
    return stored == kEmpty ? 0 : static_cast<int>(stored);
  };
  for (const auto& range : kCountedRanges) {
    if (count(cells[range.countCell]) > range.maximum) return false;
  }
  return true;
}

void StoreDataCells(const CellTexts& cells, DisplayMode mode, RecordView record) {
  if (mode == DisplayMode::Hex) {
    for (int i = 0; i < kDataCellCount; ++i) {
      record[field::kDataBytes + i] =
          IsHexCell(i) ? HexCellByte(cells[i]) : NumberBoxValue(cells[i]);
    }
    return;
  }
  for (std::size_t b = field::kDataBytes; b <= field::kOnValue2Copy; ++b) record[b] = kEmpty;
  for (int i = 0; i < kDataCellCount; ++i) {
    record[field::kDataBytes + i] = AsciiCellByte(cells[i]);
  }
}

}  // namespace qf40
