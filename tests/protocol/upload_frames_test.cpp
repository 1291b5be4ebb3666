/*
 * Checks the byte layout of upload frames against frames assembled by hand: the handshake request,
 * slot frames built from a key record plus three box values, the copying of a handshake answer
 * into the header record, and the identity check on that answer. Slot frames differ by whether the
 * record's in-use byte is exactly 1 and by whether box values are uploaded. The mode suite takes
 * that flag from a project file that is saved, loaded and put into a document. In the in-use
 * layout, frame byte r+4 carries record byte r.
 */
#include "protocol/upload_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/hex_text.h"
#include "model/project_document.h"
#include "model/project_file.h"
#include "support/temp_dir.h"

namespace qf40::protocol {
using Bytes = std::vector<std::uint8_t>;

namespace {

// Copies the frame into a vector so it compares directly with the hand-built expectations.
Bytes ToBytes(const UploadFrame& frame) {
  return Bytes(frame.begin(), frame.end());
}

// Frames written out by hand from the wire description, not from the code under test.
Bytes Expected(std::initializer_list<std::uint8_t> start, std::size_t fillTo, std::uint8_t fill,
               std::initializer_list<std::uint8_t> tail) {
  // Start bytes are padded with `fill` up to `fillTo`, then the tail is appended. For the
  // handshake, 14 start bytes padded with 0xFF give 116 bytes.
  Bytes bytes(start);
  bytes.resize(fillTo, fill);
  bytes.insert(bytes.end(), tail);
  return bytes;
}

TEST(UploadFrames, HandshakeAsksThePanelWhoItIs) {
  const Bytes expected =
      Expected({0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xFE, 0x00, 0x52, 0x45, 0x41, 0x44, 0x2D, 0x45, 0x40},
               116, 0xFF, {});
  EXPECT_EQ(ToBytes(HandshakeFrame()), expected);
}

// Byte i holds i*7 modulo 256, so a byte copied from the wrong position shows up, and the in-use
// byte is set to 1.
KeyRecord InUseRecord() {
  KeyRecord record{};
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i * 7);
  record[field::kInUse] = 1;
  return record;
}

// Six fixed bytes, then record bytes 2 to 107, then record byte 108, the two box values in place
// of bytes 109 and 110, and record byte 111: 6+106+4 = 116 bytes.
Bytes InUseFrame(const KeyRecord& record, std::uint8_t off, std::uint8_t on2) {
  Bytes bytes = {0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xF4};
  for (std::size_t r = 2; r <= 107; ++r) bytes.push_back(record[r]);
  bytes.insert(bytes.end(), {record[108], off, on2, record[111]});
  return bytes;
}

struct SlotCase {
  std::string name;
  std::uint8_t inUse;
  bool uploadsBoxValues;
};

class SlotFrames : public testing::TestWithParam<SlotCase> {};

TEST_P(SlotFrames, CarryTheRecordOrAnEmptySlot) {
  const SlotCase& c = GetParam();
  KeyRecord record = InUseRecord();
  record[field::kInUse] = c.inUse;
  const SlotFrameValues values{{.onValue1 = 40, .offValue = 41, .onValue2 = 42},
                               c.uploadsBoxValues};
  UploadFrame frame;
  // Prefilling with 0x5A shows that BuildSlotFrame writes every byte of the frame.
  frame.fill(0x5A);  // whatever the block held before
  BuildSlotFrame(record, 5, values, frame);

  // Without uploaded box values, OFF and "2 ON" go out as 1.
  const std::uint8_t off = c.uploadsBoxValues ? 41 : 1;
  const std::uint8_t on2 = c.uploadsBoxValues ? 42 : 1;
  // Only an in-use byte of exactly 1 sends the record. The values 0, 0xFF and 2 send an empty
  // slot: the slot number 5, 0xFF up to byte 112, then onValue1, OFF, "2 ON" and 0xFF.
  const Bytes expected = c.inUse == 1 ? InUseFrame(record, off, on2)
                                      : Expected({0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xF4, 0x05}, 112,
                                                 0xFF, {40, off, on2, 0xFF});
  EXPECT_EQ(ToBytes(frame), expected);
}

INSTANTIATE_TEST_SUITE_P(
    InUseUnusedAndRefused, SlotFrames,
    testing::Values(SlotCase{"InUseOrdinary", 1, false}, SlotCase{"InUseAdvanced", 1, true},
                    SlotCase{"UnusedOrdinary", 0, false}, SlotCase{"UnusedAdvanced", 0, true},
                    SlotCase{"RefusedLoadFF", 0xFF, false}, SlotCase{"InUseTwoIsNotOne", 2, true}),
    [](const auto& instance) { return instance.param.name; });

// The record is zeroed, so the empty-slot layout carries the boxes at bytes 112 to 114: "7" gives
// 7, "300" gives 300-256 = 44, and "abc" gives 255.
TEST(UploadFrames, BoxTextsAreReadAsDecimalLow8BitsOr255) {
  KeyRecord record{};
  const SlotFrameValues values{{.onValue1 = NumberBoxValue(U"7"),
                                .offValue = NumberBoxValue(U"300"),
                                .onValue2 = NumberBoxValue(U"abc")},
                               true};
  UploadFrame frame{};
  BuildSlotFrame(record, 0, values, frame);
  EXPECT_EQ(frame[112], 7);
  EXPECT_EQ(frame[113], 44);
  EXPECT_EQ(frame[114], 255);
}

// A file of each mode word, loaded as the editor loads it, goes out as its mode wants: only an
// advanced file sends the boxes' "OFF" and "2 ON"; an ordinary file's header is its layout's.
struct ModeCase {
  std::uint32_t modeWord;
  bool uploadsBoxValues;
  bool headerFromTemplate;
};

class LoadedModes : public testing::TestWithParam<ModeCase> {};

TEST_P(LoadedModes, SendBoxValuesOnlyForAnAdvancedFile) {
  const ModeCase& c = GetParam();
  ProjectFile file = NewProjectFile(13);
  file.fileMode = c.modeWord;
  // Record byte 40 of the header slot lands at frame byte 44, which is what the checks at the end
  // read.
  file.table.at(kHeaderSlot, 40) = 0x99;  // a key-map byte no template has
  // Each case runs as a process of its own beside the others, so each needs its own folder.
  const test_support::TempDir dir;
  ASSERT_FALSE(SaveProjectFile(dir.file("mode.qfe"), file).has_value());
  const LoadedProject loaded = LoadProjectFile(dir.file("mode.qfe"));
  ProjectDocument document;
  document.Load(loaded, 5);
  ASSERT_EQ(document.UploadsBoxValues(), c.uploadsBoxValues);

  // The boxes as the window and qf40-cli read them: 260 goes out as its low eight bits.
  const SlotFrameValues values = UploadFrameValues(document, {3, 260, 5});
  EXPECT_EQ(values.boxes.onValue1, 3);
  UploadFrame frame{};
  BuildSlotFrame(document.Table().record(7), 7, values, frame);
  // In both layouts OFF sits at byte 113 and "2 ON" at 114, so 260 appears as 4 only when box
  // values are uploaded.
  EXPECT_EQ(frame[113], c.uploadsBoxValues ? 4 : 1);
  EXPECT_EQ(frame[114], c.uploadsBoxValues ? 5 : 1);

  // Once the handshake passed, slot 63 goes out in use with the header the load left.
  KeyRecord header{};
  const auto loadedHeader = document.Table().record(kHeaderSlot);
  std::copy(loadedHeader.begin(), loadedHeader.end(), header.begin());
  ApplyHandshakeAnswer({}, header);
  BuildSlotFrame(header, kHeaderSlot, values, frame);
  // Mode word 0 rebuilds the header from its layout and loses the 0x99. Modes 1 and 2 keep the
  // loaded header byte.
  if (c.headerFromTemplate) {
    EXPECT_NE(frame[40 + 4], 0x99);
  } else {
    EXPECT_EQ(frame[40 + 4], 0x99);
  }
}

INSTANTIATE_TEST_SUITE_P(OrdinaryAdvancedMode2, LoadedModes,
                         testing::Values(ModeCase{0, false, true}, ModeCase{1, true, false},
                                         ModeCase{2, false, false}));

// A 20-byte answer sets header byte 0 to 1 and leaves byte 1 alone. Answer bytes 0 to 19 land at
// header bytes 2 to 21, and everything after stays 0xEE.
TEST(HandshakeAnswer, CopiesOnlyTheBytesThatArrived) {
  KeyRecord header{};
  header.fill(0xEE);
  Bytes answer(20);
  for (std::size_t j = 0; j < answer.size(); ++j) answer[j] = static_cast<std::uint8_t>(j + 1);
  ApplyHandshakeAnswer(answer, header);

  EXPECT_EQ(header[0], 1);
  EXPECT_EQ(header[1], 0xEE);
  for (std::size_t h = 2; h < 22; ++h) EXPECT_EQ(header[h], h - 1) << "header byte " << h;
  for (std::size_t h = 22; h < 214; ++h) EXPECT_EQ(header[h], 0xEE) << "header byte " << h;
}

// Answer bytes 0 to 21 fill header bytes 2 to 23, and answer bytes 80 to 115 fill header bytes 82
// to 117. Answer bytes 22 to 79 are not copied, so header bytes 24 to 81 stay 0xEE.
TEST(HandshakeAnswer, AFullAnswerFillsBothRangesAndNothingBetween) {
  KeyRecord header{};
  header.fill(0xEE);
  Bytes answer(116);
  for (std::size_t j = 0; j < answer.size(); ++j) answer[j] = static_cast<std::uint8_t>(j);
  ApplyHandshakeAnswer(answer, header);
  for (std::size_t h = 2; h <= 23; ++h) EXPECT_EQ(header[h], h - 2);
  for (std::size_t h = 24; h <= 81; ++h) EXPECT_EQ(header[h], 0xEE);
  for (std::size_t h = 82; h <= 117; ++h) EXPECT_EQ(header[h], h - 2);
  for (std::size_t h = 118; h < 214; ++h) EXPECT_EQ(header[h], 0xEE);
}

// The ten identity characters occupy answer bytes 7 to 16. A 16-byte answer cuts off the last one,
// and changing byte 16 breaks the match.
TEST(HandshakeAnswer, IdentityMustStandWholeAtBytes7To16) {
  Bytes answer(20, 0);
  const std::string identity = "KVX C-M305";
  std::copy(identity.begin(), identity.end(), answer.begin() + 7);
  EXPECT_TRUE(HandshakeIdentityMatches(answer));
  EXPECT_FALSE(HandshakeIdentityMatches(std::span(answer).first(16)));
  answer[16] = '6';
  EXPECT_FALSE(HandshakeIdentityMatches(answer));
}

}  // namespace
}  // namespace qf40::protocol
