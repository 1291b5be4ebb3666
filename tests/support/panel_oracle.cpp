/*
 * Builds the bytes a fresh project file is expected to hold for a layout, independently of the
 * code under test. It writes a zeroed file with sending mode 1 in every record, copies in key 1's
 * prepared record, then a header record whose model flag and key map come from the layout's row.
 * It then writes the seven start-up settings values, the mode word and the signature.
 * ProjectFilePlace turns an offset into a slot, settings, mode or signature name, which
 * SameProjectFile passes to SameBytes for its failure messages.
 */
#include "support/panel_oracle.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "support/byte_expectations.h"

namespace qf40::test_support {
namespace {

using Group = std::array<std::uint8_t, 4>;

// Key map groups by grid shape; both model families share a shape's map.
std::vector<Group> KeyMapOf(std::string_view grid) {
  // One four-byte group per key, so the group count is rows times columns: "1 x 1" has 1 and the
  // final "3 x 4" table has 12. Any grid not matched above gets that final table.
  if (grid == "1 x 1") return {{0x3C, 0x3C, 0xC4, 0xC4}};
  if (grid == "1 x 2") return {{0x2C, 0x8C, 0xD4, 0xD4}, {0x2C, 0x2C, 0xD4, 0x74}};
  if (grid == "1 x 3") {
    return {{0x2C, 0xB4, 0xD4, 0xD4}, {0x2C, 0x70, 0xD4, 0x90}, {0x2C, 0x2C, 0xD4, 0x4C}};
  }
  if (grid == "2 x 2") {
    return {{0x2C, 0x94, 0x74, 0xD4},
            {0x2C, 0x2C, 0x74, 0x6C},
            {0x94, 0x94, 0xD4, 0xD4},
            {0x94, 0x2C, 0xD4, 0x74}};
  }
  if (grid == "2 x 3") {
    return {{0x2C, 0xB4, 0x74, 0xD4}, {0x2C, 0x70, 0x74, 0x90}, {0x2C, 0x2C, 0x74, 0x4C},
            {0x8C, 0xB4, 0xD4, 0xD4}, {0x8C, 0x70, 0xD4, 0x90}, {0x8C, 0x2C, 0xD4, 0x4C}};
  }
  if (grid == "2 x 4") {
    return {{0x2C, 0xBC, 0x74, 0xD4}, {0x2C, 0x8C, 0x74, 0xA4}, {0x2C, 0x5C, 0x74, 0x74},
            {0x2C, 0x2C, 0x74, 0x44}, {0x8C, 0xBC, 0xD4, 0xD4}, {0x8C, 0x8C, 0xD4, 0xA4},
            {0x8C, 0x5C, 0xD4, 0x74}, {0x8C, 0x2C, 0xD4, 0x44}};
  }
  if (grid == "3 x 3") {
    return {{0x2C, 0xA4, 0x54, 0xD4}, {0x2C, 0x6C, 0x54, 0x94}, {0x2C, 0x2C, 0x54, 0x54},
            {0x6C, 0xA4, 0x94, 0xD4}, {0x6C, 0x6C, 0x94, 0x94}, {0x6C, 0x2C, 0x94, 0x54},
            {0xAC, 0xAC, 0xD4, 0xD4}, {0xAC, 0x6C, 0xD4, 0x94}, {0xAC, 0x2C, 0xD4, 0x54}};
  }
  // 3 x 4
  return {{0x2C, 0xBC, 0x54, 0xD4}, {0x2C, 0x8C, 0x54, 0xA4}, {0x2C, 0x5C, 0x54, 0x74},
          {0x2C, 0x2C, 0x54, 0x44}, {0x6C, 0xBC, 0x94, 0xD4}, {0x6C, 0x8C, 0x94, 0xA4},
          {0x6C, 0x5C, 0x94, 0x74}, {0x6C, 0x2C, 0x94, 0x44}, {0xAC, 0xBC, 0xD4, 0xD4},
          {0xAC, 0x8C, 0xD4, 0xA4}, {0xAC, 0x5C, 0xD4, 0x74}, {0xAC, 0x2C, 0xD4, 0x44}};
}

// at() throws std::out_of_range rather than writing past the record.
void PutBytes(Record& record, std::size_t offset, std::initializer_list<std::uint8_t> values) {
  for (std::uint8_t v : values) record.at(offset++) = v;
}

}  // namespace

// at() throws for a layout outside kLayoutRows. A negative layout converts to a huge index and
// throws too.
const LayoutRow& LayoutRowOf(int layout) {
  return kLayoutRows.at(static_cast<std::size_t>(layout));
}

// Keys run down each column of `r` keys. With r = 3, key 4 lies in column 4 / 3 = 1 and row 4 % 3
// = 1, so its position is (x0 + dx, y0 + dy).
int KeyX(int layout, int key) {
  const LayoutRow& row = LayoutRowOf(layout);
  return row.x0 + row.dx * (key / row.r);
}

int KeyY(int layout, int key) {
  const LayoutRow& row = LayoutRowOf(layout);
  return row.y0 + row.dy * (key % row.r);
}

Record HeaderOf(int layout) {
  Record h{};
  PutBytes(h, 0, {0x01, 0x00, 0x3F, 0x58, 0x00, 0x01, 0x00, 0xFF, 0x0A});
  PutText(h, 9, "KVX C-M305");
  h[19] = LayoutRowOf(layout).m705 ? 0x01 : 0x00;
  PutText(h, 20, "KVX-");
  // Bytes 24 to 107 start as 0xFF, and the key map groups then overwrite from byte 24 up. The 12
  // groups of the largest grid end at byte 71.
  std::fill(h.begin() + 24, h.begin() + 108, 0xFF);
  std::size_t at = 24;
  for (const Group& g : KeyMapOf(LayoutRowOf(layout).grid)) {
    for (std::uint8_t b : g) h[at++] = b;
  }
  // Bytes 96 to 107 are always set here, after the key map.
  PutBytes(h, 96, {0x14, 0x0A, 0x04, 0x0A, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF});
  PutBytes(h, 108, {0x00, 0x01, 0x01, 0xFF, 0x01, 0x01});
  PutText(h, 114, "KVX305");
  return h;
}

// Bytes 0, 1 and 112 onward stay zero, and the bytes from 2 to 111 are 0xFF apart from bytes 3 and
// 5.
Record PreparedRecord() {
  Record r{};
  std::fill(r.begin() + 2, r.begin() + 112, 0xFF);
  r[3] = 5;
  r[5] = 1;
  return r;
}

std::size_t RecordOffset(int slot) {
  return kRecordBytes * static_cast<std::size_t>(slot);
}

// The order matters: mode 1 goes into every record first, key 1's record then overwrites slot 0,
// and the header replaces whatever lies at kHeaderOffset.
Bytes NewProjectFile(int layout) {
  Bytes file(kFileBytes, 0x00);
  // A cleared project: all zero, sending mode 1 ("one code") in every record.
  for (int slot = 0; slot < 64; ++slot) file[RecordOffset(slot) + 5] = 1;
  // Applying the layout selects key 1, which prepares its unused record; byte 3 is the hidden
  // port baud list's item, not a real line-settings byte.
  const Record key1 = PreparedRecord();
  // Slot 0 starts at offset 0, so key 1's record is copied to the beginning of the file.
  std::copy(key1.begin(), key1.end(), file.begin());
  const Record header = HeaderOf(layout);
  std::copy(header.begin(), header.end(), file.begin() + static_cast<long>(kHeaderOffset));
  // Start-up lists: baud 9600 (5), 8 data bits (0), parity unselected (-1), 1 stop bit (1);
  // the three number boxes show key 1's bytes 1, 112 and 113, all 0.
  const std::int32_t settings[7] = {5, 0, -1, 1, 0, 0, 0};
  for (std::size_t i = 0; i < 7; ++i) {
    // -1 is stored as the little-endian bytes FF FF FF FF.
    PutUint32(file, kTableBytes + 4 * i, static_cast<std::uint32_t>(settings[i]));
  }
  PutUint32(file, kModeOffset, 0);
  PutText(file, kSignatureOffset, "M305");
  return file;
}

std::string ProjectFilePlace(std::size_t offset) {
  // Offsets inside the table are named by slot and offset within that slot's record.
  if (offset < kTableBytes) {
    return "slot " + std::to_string(offset / kRecordBytes) + " offset " +
           std::to_string(offset % kRecordBytes);
  }
  // Each settings value is 4 bytes, so an offset 9 bytes past kTableBytes falls in settings value
  // 2.
  if (offset < kModeOffset) return "settings value " + std::to_string((offset - kTableBytes) / 4);
  if (offset < kSignatureOffset) return "mode word";
  if (offset < kFileBytes) return "signature";
  return "past the end";
}

::testing::AssertionResult SameProjectFile(std::span<const std::uint8_t> actual,
                                           std::span<const std::uint8_t> expected) {
  return SameBytes(actual, expected, ProjectFilePlace);
}

}  // namespace qf40::test_support
