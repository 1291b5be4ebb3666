/*
 * Tests the recovery copy's encoder, decoder and file reader and writer against the sample copy
 * from recovery_fixtures.h. The offsets used give a header with a magic at 0, a version at 8, a
 * length at 12, a checksum at 16 and the last change at 20, followed by a payload of display mode,
 * current key, save flag, file name, the full project file image and the typed cells. Damage cases
 * change one field and call Reseal, so the decoder must refuse that field itself rather than the
 * checksum.
 */
#include "model/recovery_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "model/header_templates.h"
#include "model/project_document.h"
#include "recovery_fixtures.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace qf40 {
namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::ReadFileBytes;
using test_support::TempDir;
using test_support::WriteFileBytes;

// On a refusal it fails the test but still returns empty bytes, so the caller runs on.
Bytes EncodedCopy(const RecoveryCopy& copy) {
  auto file = EncodeRecoveryCopy(copy);
  EXPECT_TRUE(file.has_value());
  return file.value_or(Bytes{});
}

// Puts the checksum right again after a test changed the bytes it covers.
void Reseal(Bytes& file) {
  // Stores RecoveryChecksum's value in bytes 16 to 19, lowest byte first.
  const std::uint32_t checksum = RecoveryChecksum(file);
  for (int i = 0; i < 4; ++i) file[16 + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
}

// Little-endian, in the same byte order as Reseal.
void PutLe32(Bytes& file, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Payload offsets of the sample copy (its file name is recovery_test::kSampleName).
constexpr std::size_t kModeAt = 20 + 8;
// The payload starts at 28, after 20 header bytes and the 8-byte last change; the display mode is
// its first byte and the current key the next.
constexpr std::size_t kKeyAt = kModeAt + 1;
constexpr std::size_t kInPlaceAt = kKeyAt + 1;
// Three bytes from kInPlaceAt, the first being the save flag, come before the file name.
constexpr std::size_t kNameAt = kInPlaceAt + 3;
// The name is stored without its terminating NUL, hence the -1 on sizeof.
constexpr std::size_t kProjectAt = kNameAt + sizeof(recovery_test::kSampleName) - 1;
constexpr std::size_t kTypedAt = kProjectAt + kProjectFileSize;
// Skips the typed-cell count and the first cell: its two position bytes, four bytes before its
// text, and two four-byte characters.
constexpr std::size_t kSecondTypedAt = kTypedAt + 2 + 4 + 2 * 4;

TEST(RecoveryCopyFormat, WhatIsWrittenIsReadBackWhole) {
  const RecoveryCopy copy = recovery_test::SampleCopy();
  const Bytes file = EncodedCopy(copy);
  const ReadRecovery read = DecodeRecoveryCopy(file);
  ASSERT_TRUE(read.good()) << read.reason;
  EXPECT_EQ(*read.copy, copy);

  // The project part is the very file a save writes.
  const auto saved = EncodeProjectFile(recovery_test::SampleProject());
  // The project part equals the bytes EncodeProjectFile gives for the same project.
  EXPECT_TRUE(std::equal(saved.begin(), saved.end(), file.begin() + kProjectAt));

  TempDir dir;
  ASSERT_EQ(WriteRecoveryCopy(dir.file("a.qf40-recovery"), copy), std::nullopt);
  EXPECT_EQ(ReadFileBytes(dir.file("a.qf40-recovery")), file);
  const ReadRecovery fromDisk = ReadRecoveryCopy(dir.file("a.qf40-recovery"));
  ASSERT_TRUE(fromDisk.good()) << fromDisk.reason;
  EXPECT_EQ(*fromDisk.copy, copy);
}

TEST(RecoveryCopyFormat, NoCutOfACopyIsTakenForGood) {
  const Bytes file = EncodedCopy(recovery_test::SampleCopy());
  // Every strict prefix, the empty one included, must be called Truncated, never Damaged.
  for (std::size_t length = 0; length < file.size(); ++length) {
    const ReadRecovery read = DecodeRecoveryCopy(std::span(file).first(length));
    ASSERT_EQ(read.verdict, RecoveryVerdict::Truncated) << "cut at " << length;
    ASSERT_FALSE(read.copy.has_value());
  }
}

TEST(RecoveryCopyFormat, DamageIsRefusedWithItsKind) {
  struct Case {
    const char* what;
    void (*spoil)(Bytes&);
    RecoveryVerdict verdict;
  };
  // Unresealed cases such as flipped bits, an extra byte or a project file are caught on the bytes
  // as they are; resealed cases pass the checksum, so the named field itself must be refused.
  const Case cases[] = {
      {"a flipped bit", [](Bytes& f) { f[kTypedAt + 5] ^= 0x10; }, RecoveryVerdict::Damaged},
      {"a flipped bit in the version", [](Bytes& f) { f[8] ^= 0x02; }, RecoveryVerdict::Damaged},
      {"a byte too many", [](Bytes& f) { f.push_back(0); }, RecoveryVerdict::Damaged},
      {"another magic", [](Bytes& f) { f[0] = 'X'; }, RecoveryVerdict::Damaged},
      {"a project file instead",
       [](Bytes& f) {
         const auto image = EncodeProjectFile(recovery_test::SampleProject());
         f.assign(image.begin(), image.end());
       },
       RecoveryVerdict::Damaged},
      {"a length beyond any copy", [](Bytes& f) { PutLe32(f, 12, 0xFFFFFFF0u); },
       RecoveryVerdict::Damaged},
      {"a newer version",
       [](Bytes& f) {
         // Version 2 with a good checksum is the only case answered with FutureVersion.
         PutLe32(f, 8, 2);
         Reseal(f);
       },
       RecoveryVerdict::FutureVersion},
      {"version 0",
       [](Bytes& f) {
         PutLe32(f, 8, 0);
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
      {"a last change beyond the year 2200",
       [](Bytes& f) {
         PutLe32(f, 20, 0xFFFFFFFF);
         PutLe32(f, 24, 0x00000700);
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
      {"a last change before 1970",
       [](Bytes& f) {
         std::fill_n(f.begin() + 20, 8, 0xFF);
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
      {"display mode 2",
       [](Bytes& f) {
         f[kModeAt] = 2;
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
      {"current key 64",
       [](Bytes& f) {
         f[kKeyAt] = 64;
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
      {"a save flag 2",
       [](Bytes& f) {
         f[kInPlaceAt] = 2;
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
      {"a NUL in the file name",
       [](Bytes& f) {
         f[kNameAt + 2] = 0;
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
      {"a project without its signature",
       [](Bytes& f) {
         f[kProjectAt + kSignatureOffset] = 'X';
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
      {"the first typed cell given twice",
       [](Bytes& f) {
         // Copies the first cell's position bytes onto the second cell.
         f[kSecondTypedAt] = f[kTypedAt + 2];
         f[kSecondTypedAt + 1] = f[kTypedAt + 3];
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
      {"a surrogate in a typed cell",
       [](Bytes& f) {
         PutLe32(f, kTypedAt + 2 + 4, 0xD800);
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
      {"a typed cell 100",
       [](Bytes& f) {
         f[kTypedAt + 3] = 100;
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
      {"a typed cell count beyond the bytes",
       [](Bytes& f) {
         // Claims one more cell than the bytes hold.
         f[kTypedAt] += 1;
         Reseal(f);
       },
       RecoveryVerdict::Damaged},
  };
  const Bytes good = EncodedCopy(recovery_test::SampleCopy());
  for (const Case& c : cases) {
    Bytes file = good;
    c.spoil(file);
    const ReadRecovery read = DecodeRecoveryCopy(file);
    EXPECT_EQ(read.verdict, c.verdict) << c.what << ": " << read.reason;
    EXPECT_FALSE(read.copy.has_value()) << c.what;
    EXPECT_FALSE(read.reason.empty()) << c.what;
  }
}

// What a reader would refuse is never written, so an editor never leaves a copy it cannot offer.
TEST(RecoveryCopyFormat, TheWriterRefusesWhatTheReaderWould) {
  struct Case {
    const char* what;
    void (*spoil)(RecoveryCopy&);
  };
  const Case cases[] = {
      {"no file name", [](RecoveryCopy& c) { c.fileName.clear(); }},
      {"a file name too long", [](RecoveryCopy& c) { c.fileName.assign(4097, 'a'); }},
      {"a current key beyond the table", [](RecoveryCopy& c) { c.currentKey = 64; }},
      {"a project no reader accepts", [](RecoveryCopy& c) { c.project.fill(0); }},
      {"a cell twice", [](RecoveryCopy& c) { c.typedCells.push_back(c.typedCells.front()); }},
      {"a cell beyond the record",
       [](RecoveryCopy& c) {
         // Position 100 is refused here as the decoder's "a typed cell 100" case is.
         c.typedCells.push_back({3, 100, U"1"});
       }},
      {"a lone surrogate in a cell", [](RecoveryCopy& c) { c.typedCells[0].text[0] = 0xDC00; }},
      {"a cell text too long",
       [](RecoveryCopy& c) {
         // One character longer than kMaxTypedCellLength.
         c.typedCells.push_back({3, 7, CellText(kMaxTypedCellLength + 1, U'A')});
       }},
  };
  // For each spoiled copy the encoder returns nullopt with a reason, and the writer reports an
  // error without leaving any file in the folder.
  for (const Case& c : cases) {
    RecoveryCopy copy = recovery_test::SampleCopy();
    c.spoil(copy);
    std::string reason;
    EXPECT_EQ(EncodeRecoveryCopy(copy, &reason), std::nullopt) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
    TempDir dir;
    EXPECT_NE(WriteRecoveryCopy(dir.file("c"), copy), std::nullopt) << c.what;
    EXPECT_TRUE(dir.entries().empty()) << c.what;
  }
}

// A clock gone wrong still gives a copy: nothing is lost over a date.
TEST(RecoveryCopyFormat, AnImpossibleClockIsDatedAtTheNearestEnd) {
  using std::chrono::system_clock;
  RecoveryCopy copy = recovery_test::SampleCopy();
  // An hour before the epoch comes back as the epoch itself.
  copy.lastChange = system_clock::time_point{} - std::chrono::hours(1);
  ReadRecovery read = DecodeRecoveryCopy(EncodedCopy(copy));
  ASSERT_TRUE(read.good()) << read.reason;
  EXPECT_EQ(read.copy->lastChange, system_clock::time_point{});

  // time_point::max() comes back as a date more than 200 years (24 × 365 × 200 hours) after the
  // epoch.
  copy.lastChange = system_clock::time_point::max();
  read = DecodeRecoveryCopy(EncodedCopy(copy));
  ASSERT_TRUE(read.good()) << read.reason;
  EXPECT_GT(read.copy->lastChange,
            system_clock::time_point{} + std::chrono::hours(24 * 365 * 200));
}

TEST(RecoveryCopyFormat, TheReaderIsBoundedAndFollowsNoLink) {
  TempDir dir;
  // One byte over kMaxRecoveryCopySize is refused as Damaged.
  WriteFileBytes(dir.file("huge"), Bytes(kMaxRecoveryCopySize + 1, 0x41));
  EXPECT_EQ(ReadRecoveryCopy(dir.file("huge")).verdict, RecoveryVerdict::Damaged);

  ASSERT_EQ(WriteRecoveryCopy(dir.file("good"), recovery_test::SampleCopy()), std::nullopt);
  fs::create_symlink(dir.file("good"), dir.file("link"));
  // A link to a good copy is refused as CannotOpen, just like a missing file.
  EXPECT_EQ(ReadRecoveryCopy(dir.file("link")).verdict, RecoveryVerdict::CannotOpen);
  EXPECT_EQ(ReadRecoveryCopy(dir.file("missing")).verdict, RecoveryVerdict::CannotOpen);
  fs::create_directory(dir.file("folder"));
  // A folder must not read as good; which verdict it gets is left open.
  EXPECT_FALSE(ReadRecoveryCopy(dir.file("folder")).good());
}

}  // namespace
}  // namespace qf40
