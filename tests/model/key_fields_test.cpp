/*
 * Tests the step that turns the editor's fields into a key record (StoreKeyFields) and the reverse
 * step that fills the fields from a record (ShowKeyFields). Every table starts from
 * ResetTableAtStartup and every field set from StartupFields, the state of a freshly opened
 * window. The round-trip test at the end ties the two directions together: showing a record and
 * storing what was shown must leave the record's key bytes as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "model/key_fields.h"
#include "model/record_lifecycle.h"

namespace qf40 {
namespace {

// The editor fields as a freshly started window holds them.
KeyFields StartupFields() {
  KeyFields f;
  // Item index -1 is how these fields write an empty choice; a relay item of -1 is later stored as
  // 0xFF.
  f.lists = {5, -1, 0, 1};
  f.relayItem = 0;
  f.sendModeItem = 1;
  f.readStepItem = -1;
  f.onValue1 = U"0";
  f.offValue = U"0";
  f.onValue2 = U"0";
  return f;
}

KeyTable StartupTable() {
  KeyTable t;
  ResetTableAtStartup(t);
  return t;
}

TEST(StoreKeyFields, EmptyKeyOnAFreshTable) {
  KeyTable t = StartupTable();
  // Even with every cell empty, the store marks the slot in use, writes its own slot index and
  // fills the data bytes and the store marker with 0xFF.
  ASSERT_EQ(StoreKeyFields(t, 0, StartupFields(), DisplayMode::Hex), StoreResult::Stored);
  const auto r = t.record(0);
  EXPECT_EQ(r[field::kInUse], 1);
  EXPECT_EQ(r[field::kSlotIndex], 0);
  EXPECT_EQ(r[field::kLineSettings], 0x58);
  EXPECT_EQ(r[field::kRelayCode], 0);
  EXPECT_EQ(r[field::kSendMode], 1);
  EXPECT_EQ(r[field::kOptionCode], 0);
  EXPECT_EQ(r[field::kReadStep], 0xFF);
  for (int i = 0; i < kDataCellCount; ++i) EXPECT_EQ(r[field::kDataBytes + i], 0xFF) << i;
  EXPECT_EQ(r[field::kStoreMarker], 0xFF);
  EXPECT_EQ(ReadKeyName(r), "OK");
}

// The three value fields are not per key: one store writes them into every record of the table,
// not only the slot being stored.
TEST(StoreKeyFields, WritesGlobalValuesIntoEveryRecord) {
  KeyTable t = StartupTable();
  KeyFields f = StartupFields();
  f.onValue1 = U"7";
  f.offValue = U"300";
  f.onValue2 = U"abc";
  ASSERT_EQ(StoreKeyFields(t, 4, f, DisplayMode::Hex), StoreResult::Stored);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const auto r = t.record(slot);
    // onValue1 lands at both byte 1 and byte 108.
    EXPECT_EQ(r[1], 7) << slot;
    EXPECT_EQ(r[108], 7) << slot;
    // The offValue 300 only keeps its low byte, 300 - 256 = 44, at bytes 109 and 112.
    EXPECT_EQ(r[109], 44) << slot;
    EXPECT_EQ(r[112], 44) << slot;
    // Text that does not read as a number, such as "abc", leaves 0xFF at bytes 110 and 113.
    EXPECT_EQ(r[110], 0xFF) << slot;
    EXPECT_EQ(r[113], 0xFF) << slot;
  }
}

// In ASCII mode a cell holds a key name: "Enter" is stored as byte 13.
TEST(StoreKeyFields, AsciiModeLeavesTheStoredRecordsCopiesEmpty) {
  KeyTable t = StartupTable();
  KeyFields f = StartupFields();
  f.onValue1 = U"3";
  f.cells[1] = U"Enter";
  ASSERT_EQ(StoreKeyFields(t, 2, f, DisplayMode::Ascii), StoreResult::Stored);
  const auto r = t.record(2);
  EXPECT_EQ(r[field::kDataBytes + 1], 13);
  // The stored record's own copies at 108 and 110 stay 0xFF, while byte 1 still takes the value.
  EXPECT_EQ(r[108], 0xFF);
  EXPECT_EQ(r[110], 0xFF);
  EXPECT_EQ(r[1], 3);
  EXPECT_EQ(t.at(5, 108), 3) << "other records keep the copies";
}

// Each over-large count cell makes the whole store fail before any byte is written. The TX count
// is tried with "2E" and each RX count with "10". The table is compared with its copy taken
// beforehand.
TEST(StoreKeyFields, RefusedCountWritesNothing) {
  for (int countCell : {kTxCountCell, kRxCount1Cell, kRxCount2Cell}) {
    KeyTable t = StartupTable();
    const KeyTable before = t;
    KeyFields f = StartupFields();
    f.cells[countCell] = countCell == kTxCountCell ? U"2E" : U"10";
    EXPECT_EQ(StoreKeyFields(t, 0, f, DisplayMode::Hex), StoreResult::CountTooLarge);
    EXPECT_TRUE(t == before) << "count cell " << countCell;
  }
  KeyTable t = StartupTable();
  // Slot -1 means no key is current and is refused with its own result.
  EXPECT_EQ(StoreKeyFields(t, -1, StartupFields(), DisplayMode::Hex), StoreResult::NoCurrentKey);
}

TEST(StoreKeyFields, SettingsListsOptionsAndReadStep) {
  KeyTable t = StartupTable();
  KeyFields f = StartupFields();
  f.lists = {3, 1, 1, 0};
  f.sendModeItem = 57;
  f.relayItem = -1;
  f.readStepItem = 9;
  f.options = {true, false, false, false, false};
  StoreKeyFields(t, 1, f, DisplayMode::Hex);
  // The test fixes these results: send mode item 57 is stored as 201.
  EXPECT_EQ(t.at(1, field::kLineSettings), 0x36);
  EXPECT_EQ(t.at(1, field::kSendMode), 201);
  EXPECT_EQ(t.at(1, field::kRelayCode), 0xFF);
  // The first option box gives code 3.
  EXPECT_EQ(t.at(1, field::kOptionCode), 3);
  // The read step is written only when a read-value option is ticked; without one it stays 0xFF,
  // even with step item 9.
  EXPECT_EQ(t.at(1, field::kReadStep), 0xFF) << "step only with a read-value box";

  // With the first and fifth boxes both ticked, the code comes from the fifth.
  f.options = {true, false, false, false, true};  // a later box wins
  StoreKeyFields(t, 1, f, DisplayMode::Hex);
  EXPECT_EQ(t.at(1, field::kOptionCode), 5);
  EXPECT_EQ(t.at(1, field::kReadStep), 9);
}

TEST(StoreKeyFields, RenamedKeyIsNamedOKAgainAndTailBytesStay) {
  KeyTable t = StartupTable();
  WriteKeyName(t.record(0), "LONGNAME");
  StoreKeyFields(t, 0, StartupFields(), DisplayMode::Hex);
  // A store always names the key "OK" again. Only the terminator moves, so "LONGNAME" leaves its
  // 'G' at name offset 3.
  EXPECT_EQ(ReadKeyName(t.record(0)), "OK");
  EXPECT_EQ(t.at(0, field::kKeyName + 3), 'G') << "bytes after the terminator keep their values";
}

TEST(ShowKeyFields, FieldsOfARecord) {
  KeyTable t = StartupTable();
  auto r = t.record(3);
  r[field::kInUse] = 1;
  r[field::kLineSettings] = 0x77;
  r[field::kRelayCode] = 6;
  r[field::kSendMode] = 26;
  r[field::kOptionCode] = 4;
  r[field::kReadStep] = 0xFF;
  r[field::kOnValue1] = 0;
  r[field::kOffValue] = 12;
  r[field::kOnValue2] = 255;
  // The shown key number counts from 1: slot 3 shows as "4". Send mode byte 26 shows as item 22,
  // and option code 4 ticks only the fourth box.
  const ShownKey s = ShowKeyFields(t, 3, DisplayMode::Hex);
  EXPECT_EQ(s.lineSettingsHex, U"77");
  EXPECT_EQ(s.relayItem, 6);
  EXPECT_EQ(s.sendModeItem, 22);
  EXPECT_EQ(s.readStepItem, 255);
  EXPECT_EQ(s.options, (OptionBoxes{false, false, false, true, false}));
  EXPECT_EQ(s.onValue1, U"0");
  EXPECT_EQ(s.offValue, U"12");
  EXPECT_EQ(s.onValue2, U"255");
  EXPECT_EQ(s.keyNumber, U"4");

  // For a record marked unused, the per-key lists show nothing: line settings is empty and relay
  // and send mode are -1. The global values are still read.
  r[field::kInUse] = 0;
  r[field::kRelayCode] = 0xFF;
  r[field::kSendMode] = 23;
  r[field::kOptionCode] = 0xFF;
  const ShownKey unused = ShowKeyFields(t, 3, DisplayMode::Hex);
  EXPECT_FALSE(unused.lineSettingsHex);
  EXPECT_EQ(unused.relayItem, -1);
  EXPECT_EQ(unused.sendModeItem, -1);
  EXPECT_EQ(unused.options, OptionBoxes{});
  EXPECT_EQ(unused.offValue, U"12") << "global values show for unused keys too";
}

TEST(ShowKeyFields, NoCurrentKeyReadsNothing) {
  KeyTable t = StartupTable();
  // With no current key, every cell and the key number come back empty.
  const ShownKey s = ShowKeyFields(t, -1, DisplayMode::Hex);
  for (const auto& cell : s.cells) EXPECT_TRUE(cell.empty());
  EXPECT_TRUE(s.keyNumber.empty());
}

// A store of what a show put into the fields changes no byte the fields carry.
TEST(ShowThenStore, KeepsEveryFieldTheWindowShows) {
  // Option codes 0 to 5 are each tried. Codes 4 and 5 carry a real read step (17); all others
  // carry 0xFF, as a store would write.
  for (const std::uint8_t option : std::array<std::uint8_t, 6>{0, 1, 2, 3, 4, 5}) {
    KeyTable t = StartupTable();
    auto r = t.record(7);
    r[field::kInUse] = 1;
    r[field::kSlotIndex] = 7;
    r[field::kLineSettings] = 0x58;
    r[field::kRelayCode] = 8;
    r[field::kSendMode] = 131;
    r[field::kOptionCode] = option;
    r[field::kReadStep] = (option == 4 || option == 5) ? 17 : 0xFF;
    for (int i = 0; i < kDataCellCount; ++i)
      r[field::kDataBytes + i] = static_cast<std::uint8_t>(i * 3);
    KeyRecord before{};
    std::copy(r.begin(), r.end(), before.begin());
    const ShownKey s = ShowKeyFields(t, 7, DisplayMode::Hex);
    KeyFields f = StartupFields();
    f.cells = s.cells;
    f.relayItem = s.relayItem;
    f.sendModeItem = s.sendModeItem;
    f.readStepItem = s.readStepItem;
    f.options = s.options;
    f.onValue1 = s.onValue1;
    f.offValue = s.offValue;
    f.onValue2 = s.onValue2;
    StoreKeyFields(t, 7, f, DisplayMode::Hex);
    // Bytes 4 to 107 must survive the show-then-store trip. The global value copies from 108
    // onward are filled from the startup fields and are not compared.
    for (std::size_t b = 4; b < 108; ++b) EXPECT_EQ(r[b], before[b]) << "byte " << b;
  }
}

}  // namespace
}  // namespace qf40
