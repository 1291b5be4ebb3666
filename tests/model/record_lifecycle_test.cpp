/*
 * Checks the key-record rules on KeyTable and KeyRecord: the start-up and cleared-project fills,
 * which bytes preparing a record sets and which it keeps, when selecting a key discards the
 * current record or prepares the next, that pasting keeps the target's slot index, and how key
 * names are cut at 99 bytes.
 */
#include <gtest/gtest.h>

#include "model/record_lifecycle.h"

namespace qf40 {
namespace {

// Expects every byte of a record in [first, last] to equal value.
void ExpectRange(ConstRecordView r, std::size_t first, std::size_t last, int value,
                 const char* what) {
  // Both ends are inclusive.
  for (std::size_t b = first; b <= last; ++b) EXPECT_EQ(r[b], value) << what << " byte " << b;
}

TEST(RecordLifecycle, StartupAndClearedProject) {
  KeyTable t;
  // Byte 500 (slot 2, byte 72) is set first to show the reset overwrites what was there.
  t.bytes()[500] = 9;
  ResetTableAtStartup(t);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    ExpectRange(t.record(slot), 0, 1, 0, "startup");
    ExpectRange(t.record(slot), 2, 108, 0xFF, "startup");
    ExpectRange(t.record(slot), 109, 213, 0, "startup");
  }
  ClearProjectTable(t);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    ExpectRange(t.record(slot), 0, 4, 0, "cleared");
    EXPECT_EQ(t.at(slot, field::kSendMode), 1);
    ExpectRange(t.record(slot), 6, 213, 0, "cleared");
  }
}

TEST(RecordLifecycle, PreparedRecord) {
  KeyRecord r{};
  // Filling with 0x42 shows which bytes preparing leaves alone: byte 1 and bytes 112 to 213.
  r.fill(0x42);
  r[0] = 0;
  PrepareRecord(r, 5);
  EXPECT_EQ(r[0], 0);
  EXPECT_EQ(r[1], 0x42);
  EXPECT_EQ(r[2], 0xFF);
  EXPECT_EQ(r[3], 5);
  EXPECT_EQ(r[4], 0xFF);
  EXPECT_EQ(r[5], 1);
  EXPECT_EQ(r[6], 0xFF);
  EXPECT_EQ(r[7], 0xFF);
  ExpectRange(r, 8, 111, 0xFF, "prepared");
  ExpectRange(r, 112, 213, 0x42, "prepared keeps");
}

// One selection: the key chosen before and after, the button, the InUse bytes of both keys, and
// the expected zeroing and preparing.
struct SelectCase {
  const char* name;
  int current;
  int next;
  MouseButton button;
  int currentInUse;  // InUse of the current record before the press
  int nextInUse;
  bool currentZeroed;
  bool nextPrepared;
};

// From the rows: the current record is zeroed only when its InUse is 0 and a different key is
// chosen; the next is prepared only when its InUse is 0 and the button is not Right. An InUse of
// 0xFF, as after a refused load, triggers neither.
TEST(SelectKeyRecord, DiscardsAndPreparesByTheRules) {
  const SelectCase cases[] = {
      {"another key discards an unused current", 1, 2, MouseButton::Left, 0, 0, true, true},
      {"a stored current is kept", 1, 2, MouseButton::Left, 1, 0, false, true},
      {"after a refused load neither", 1, 2, MouseButton::Left, 0xFF, 0xFF, false, false},
      {"the same key is not discarded", 2, 2, MouseButton::Left, 0, 0, false, true},
      {"right button does not prepare", 1, 2, MouseButton::Right, 0, 0, true, false},
      {"middle button prepares", 1, 2, MouseButton::Middle, 1, 0, false, true},
      {"a stored key is not prepared", 1, 2, MouseButton::Left, 1, 1, false, false},
      {"first selection", -1, 0, MouseButton::Left, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    KeyTable t;
    ResetTableAtStartup(t);
    if (c.current >= 0) {
      t.at(c.current, field::kInUse) = static_cast<std::uint8_t>(c.currentInUse);
      // Byte 150 marks the current record so that zeroing shows.
      t.at(c.current, 150) = 0x33;
    }
    t.at(c.next, field::kInUse) = static_cast<std::uint8_t>(c.nextInUse);
    int current = c.current;
    // current is updated in place to the chosen key.
    const bool prepared = SelectKeyRecord(t, current, c.next, c.button, 5);
    EXPECT_EQ(current, c.next) << c.name;
    EXPECT_EQ(prepared, c.nextPrepared) << c.name;
    if (c.current >= 0 && c.current != c.next) {
      EXPECT_EQ(t.at(c.current, 150), c.currentZeroed ? 0 : 0x33) << c.name;
    }
    // Byte 3 keeps the start-up 0xFF unless preparing wrote the line-settings item 5.
    EXPECT_EQ(t.at(c.next, field::kLineSettings), c.nextPrepared ? 5 : 0xFF) << c.name;
  }
}

TEST(RecordLifecycle, PasteTakesEveryByteButTheSlot) {
  KeyTable t;
  KeyRecord clip{};
  // Values 1 to 214, all distinct and non-zero, so any misplaced byte shows.
  for (std::size_t b = 0; b < kRecordSize; ++b) clip[b] = static_cast<std::uint8_t>(b + 1);
  PasteRecord(t, 9, clip);
  for (std::size_t b = 0; b < kRecordSize; ++b) {
    EXPECT_EQ(t.at(9, b), b == field::kSlotIndex ? 9 : static_cast<int>(b + 1)) << b;
  }
  // Even an all-zero clip receives the target's slot index.
  PasteRecord(t, 4, KeyRecord{});
  EXPECT_EQ(t.at(4, field::kSlotIndex), 4);
  EXPECT_EQ(t.at(4, field::kInUse), 0);
}

TEST(KeyName, CutAt99BytesOnACharacterBoundary) {
  const std::string big5Char = "\xC1\xE4";  // one double-byte character
  struct Case {
    std::string name;
    std::size_t expected;
  } cases[] = {
      {std::string(99, 'a'), 99},
      {std::string(120, 'a'), 99},
      {std::string(98, 'a') + big5Char, 98},  // the character would end at byte 100
      {std::string(97, 'a') + big5Char, 99},  // it fits exactly
      {"a" + big5Char + big5Char, 5},
      {"", 0},
  };
  for (const auto& c : cases) {
    KeyRecord r{};
    r.fill(0x77);
    WriteKeyName(r, c.name);
    EXPECT_EQ(ReadKeyName(r), c.name.substr(0, c.expected)) << c.name.size();
    // A 0 terminator follows the kept bytes.
    EXPECT_EQ(r[field::kKeyName + c.expected], 0);
    // The byte after the terminator keeps its 0x77, so writing stopped there; 99-byte names skip
    // this check.
    if (c.expected < 99) {
      EXPECT_EQ(r[field::kKeyName + c.expected + 1], 0x77);
    }
  }
}

TEST(KeyName, ReadStopsAtTheRecordEnd) {
  KeyRecord r{};
  r.fill('x');
  // With no terminator anywhere, the read stops after kKeyNameSize bytes.
  EXPECT_EQ(ReadKeyName(r).size(), kKeyNameSize);
}

}  // namespace
}  // namespace qf40
