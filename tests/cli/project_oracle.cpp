/*
 * Builds the expected bytes of a project file from fixed tables instead of from the tool's own
 * code. ExpectedLayout and KeyMapOf give a layout's model, grid caption and per-key map groups.
 * HeaderTemplate turns those into the 214-byte slot-63 record. NewProjectFile starts from an
 * all-zero image and sets each record's default sending mode. It then copies that template over
 * slot 63 and writes the seven start-up list values, the mode word and the signature. Every writer
 * goes through at(), so a patch past the end of the image throws instead of writing.
 */
#include "project_oracle.h"

#include <array>
#include <vector>

namespace qf40::cli_test {
namespace {

// Indexed by layout number: entries 0..5 are M305 and 6..13 are M705, the split that
// HeaderTemplate's byte 19 follows; keys is always columns times rows.
constexpr LayoutName kLayouts[14] = {
    {"M305", "1 x 2", 2}, {"M305", "1 x 3", 3},  {"M305", "2 x 3", 6}, {"M305", "2 x 4", 8},
    {"M305", "3 x 3", 9}, {"M305", "3 x 4", 12}, {"M705", "1 x 1", 1}, {"M705", "1 x 2", 2},
    {"M705", "1 x 3", 3}, {"M705", "2 x 2", 4},  {"M705", "2 x 3", 6}, {"M705", "2 x 4", 8},
    {"M705", "3 x 3", 9}, {"M705", "3 x 4", 12},
};

using Group = std::array<std::uint8_t, 4>;

// Key map groups by grid shape; both model families share a shape's map.
std::vector<Group> KeyMapOf(const std::string& grid) {
  // One four-byte group per key, so the group count equals the layout's keys (for example "2 x 3"
  // gives six groups); any caption not matched below falls through to the 3 x 4 map.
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

// at() throws std::out_of_range if the values run past the end of the buffer.
void PutBytes(Bytes& bytes, std::size_t offset, std::initializer_list<std::uint8_t> values) {
  for (std::uint8_t v : values) bytes.at(offset++) = v;
}

// Keeps the two's-complement bits, so -1 is written as FF FF FF FF.
void PutInt32(Bytes& file, std::size_t offset, std::int32_t value) {
  PutUint32(file, offset, static_cast<std::uint32_t>(value));
}

}  // namespace

// No range check: layout must be 0..13.
const LayoutName& ExpectedLayout(int layout) {
  return kLayouts[layout];
}

// Slot 63 ends at 64 * 214 = 13696, which is where kTable begins.
std::size_t RecordOffset(int slot) {
  return kRecord * static_cast<std::size_t>(slot);
}

void PutText(Bytes& file, std::size_t offset, const std::string& text) {
  for (char c : text) file.at(offset++) = static_cast<std::uint8_t>(c);
}

// Least significant byte first: 0x0A0B0C0D is written as 0D 0C 0B 0A.
void PutUint32(Bytes& file, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

Bytes HeaderTemplate(int layout) {
  Bytes h(kRecord, 0x00);
  PutBytes(h, 0, {0x01, 0x00, 0x3F, 0x58, 0x00, 0x01, 0x00, 0xFF, 0x0A});
  PutText(h, 9, "KVX C-M305");
  // 0x00 for the M305 layouts 0..5 and 0x01 for the M705 layouts 6..13.
  h[19] = layout <= 5 ? 0x00 : 0x01;
  PutText(h, 20, "KVX-");
  // Bytes 24..107 start as FF; the key map then overwrites from 24, four bytes per key, so the
  // largest map (12 keys) ends at 71 and unused key positions stay FF.
  for (std::size_t i = 24; i < 108; ++i) h[i] = 0xFF;
  std::size_t at = 24;
  for (const Group& g : KeyMapOf(kLayouts[layout].caption)) {
    for (std::uint8_t b : g) h[at++] = b;
  }
  // Written after the key map, and no map reaches byte 96, so these twelve bytes are never
  // overwritten.
  PutBytes(h, 96, {0x14, 0x0A, 0x04, 0x0A, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF});
  PutBytes(h, 108, {0x00, 0x01, 0x01, 0xFF, 0x01, 0x01});
  PutText(h, 114, "KVX305");
  return h;
}

Bytes NewProjectFile(int layout) {
  Bytes file(kFileSize, 0x00);
  // A cleared project: all zero, sending mode 1 ("one code") in every record.
  for (int slot = 0; slot < 64; ++slot) file[RecordOffset(slot) + 5] = 1;
  // Applying the layout selects key 1, which prepares its unused record.
  for (std::size_t i = 2; i <= 111; ++i) file[i] = 0xFF;
  file[3] = 5;  // the hidden port baud list's item, not a real line-settings byte
  file[5] = 1;
  file[7] = 0xFF;
  const Bytes header = HeaderTemplate(layout);
  // Copied last over slot 63, so it replaces the mode byte 1 that the loop above set at that
  // record's byte 5.
  std::copy(header.begin(), header.end(), file.begin() + static_cast<long>(kHeaderOffset));
  // Start-up lists: baud 9600 (5), 8 data bits (0), parity unselected (-1), 1 stop bit (1);
  // the three number boxes show key 1's bytes 1, 112 and 113, all 0.
  const std::int32_t settings[7] = {5, 0, -1, 1, 0, 0, 0};
  // Each value is four little-endian bytes, so the unselected parity -1 lands as FF FF FF FF at
  // kTable + 8.
  for (int i = 0; i < 7; ++i) PutInt32(file, kTable + 4 * static_cast<std::size_t>(i), settings[i]);
  PutUint32(file, kModeOffset, 0);
  PutText(file, kSignatureOffset, "M305");
  return file;
}

}  // namespace qf40::cli_test
