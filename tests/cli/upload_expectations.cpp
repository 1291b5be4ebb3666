/*
 * Builds a 3 x 4 project with recognisable record bytes and computes, from the wire description,
 * the upload it should produce. The stream is one read frame followed by one 116-byte frame per
 * slot for all 64 slots. Project sets the bytes; ExpectedFrames replaces the header when the file
 * is ordinary, then splices the panel's answer into slot 63. After that it sends in-use records
 * nearly whole and every other slot as a slot number padded with FF.
 */
#include "cli/upload_expectations.h"

#include <algorithm>

#include "panel_frames.h"
#include "support/panel_oracle.h"

namespace qf40::cli_test {

using namespace qf40::test_support;

namespace {
constexpr std::size_t kPatchedHeaderByte = 75;  // outside identity and key map, sent as is
}  // namespace

Bytes Project(std::uint32_t modeWord) {
  Bytes file = NewProjectFile(13);
  for (int slot : {0, 4}) {
    const std::size_t at = RecordOffset(slot);
    // Byte i of slots 0 and 4 gets i * 3 + slot + 1, truncated to 8 bits (slot 4, byte 10 is 35).
    // Bytes 0 and 2 are then overwritten with the in-use flag and the slot number.
    for (std::size_t i = 0; i < kRecordBytes; ++i) {
      file[at + i] = static_cast<std::uint8_t>(i * 3 + static_cast<std::size_t>(slot) + 1);
    }
    file[at] = 1;
    file[at + 2] = static_cast<std::uint8_t>(slot);
  }
  file[RecordOffset(0) + 1] = 11;  // "1 ON", "OFF" and "2 ON" as key 1 shows them
  file[RecordOffset(0) + 112] = 22;
  file[RecordOffset(0) + 113] = 33;
  // 0xFF is not 1, so slot 7 takes the unused branch of ExpectedFrames just as an all-zero slot
  // does.
  file[RecordOffset(7)] = 0xFF;
  file[kHeaderOffset + kPatchedHeaderByte] = 0x99;
  PutUint32(file, kModeOffset, modeWord);
  return file;
}

Bytes ExpectedFrames(const Bytes& file, bool advanced, bool ordinary) {
  // Only the record table is sent; the start-up lists, mode word and signature after it never
  // reach a frame.
  Bytes table(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kTableBytes));
  if (ordinary) {
    const Record header = HeaderOf(13);
    std::copy(header.begin(), header.end(), table.begin() + kHeaderOffset);
  }
  const auto answer = panelsim::HandshakeAnswer(false);
  // Slot 63 is always sent as in use. The answer replaces header bytes 2..23 and 82 onward (j <=
  // 21 or j >= 80, shifted by two), and bytes 24..81 keep the file's or template's values.
  table[kHeaderOffset] = 1;
  for (std::size_t j = 0; j < kFrame; ++j) {
    if (j <= 21 || j >= 80) table[kHeaderOffset + j + 2] = answer[j];
  }
  // Key 1's bytes 1, 112 and 113 go into every frame. "OFF" and "2 ON" are replaced by 1 unless
  // the file is advanced.
  const std::uint8_t on1 = table[1], off = table[112], on2 = table[113];

  Bytes frames = {0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xFE, 0x00, 'R', 'E', 'A', 'D', '-', 'E', '@'};
  frames.resize(kFrame, 0xFF);
  for (int slot = 0; slot < 64; ++slot) {
    const std::size_t r = RecordOffset(slot);
    Bytes frame = {0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xF4};
    // 6 prefix bytes + 106 record bytes (2..107) + 4 trailing bytes = 116 = kFrame.
    if (table[r] == 1) {
      frame.insert(frame.end(), table.begin() + static_cast<std::ptrdiff_t>(r + 2),
                   table.begin() + static_cast<std::ptrdiff_t>(r + 108));
      frame.insert(frame.end(), {table[r + 108], advanced ? off : std::uint8_t{1},
                                 advanced ? on2 : std::uint8_t{1}, table[r + 111]});
    } else {
      // 6 prefix bytes + the slot number, padded with FF to 112, then 4 bytes = 116; the unused
      // record's own bytes are never sent.
      frame.push_back(static_cast<std::uint8_t>(slot));
      frame.resize(112, 0xFF);
      frame.insert(frame.end(),
                   {on1, advanced ? off : std::uint8_t{1}, advanced ? on2 : std::uint8_t{1}, 0xFF});
    }
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  return frames;
}

}  // namespace qf40::cli_test
