/*
 * Builds project files for the CLI tests. ProjectWithStoredKeys gives one fixed project with two
 * filled records, and StoredKeysExport gives the export text the CLI prints for it. RoundTripSeed
 * and RoundTripFiles let environment variables replace a seed and a file count. RandomProjects
 * makes a stream of varied files. Next rotates through four builders; Realistic and Uniform end in
 * RandomSettingsAndMode, and Realistic fills records through StoreKey and RandomName. Every random
 * choice draws from random_, in a fixed order of calls.
 */
#include "project_fixtures.h"

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "support/bytes.h"
#include "support/panel_oracle.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
using namespace test_support;
namespace {

// Each record holds its name at byte 114, with 100 bytes for the name and its terminating NUL, so
// the longest name is 99 bytes.
constexpr std::size_t kNameOffset = 114;
constexpr std::size_t kNameSize = 100;

// Everyday key names in Big5: 開燈 關燈 客廳 窗簾 冷氣 全部關閉 場景一 投影機.
const std::vector<Bytes> kBig5Words = {
    {0xB6, 0x7D, 0xBF, 0x4F},
    {0xC3, 0xF6, 0xBF, 0x4F},
    {0xAB, 0xC8, 0xC6, 0x55},
    {0xB5, 0xA1, 0xC3, 0xAE},
    {0xA7, 0x4E, 0xAE, 0xF0},
    {0xA5, 0xFE, 0xB3, 0xA1, 0xC3, 0xF6, 0xB3, 0xAC},
    {0xB3, 0xF5, 0xB4, 0xBA, 0xA4, 0x40},
    {0xA7, 0xEB, 0xBC, 0x76, 0xBE, 0xF7},
};

// A negative value goes through the unsigned conversion, so -1 is stored as 0xFFFFFFFF in the byte
// order PutUint32 uses.
void PutInt32(Bytes& file, std::size_t offset, std::int32_t value) {
  PutUint32(file, offset, static_cast<std::uint32_t>(value));
}

// Writes through at(), so an offset past the end throws std::out_of_range instead of writing
// outside the buffer.
void PutBytes(Bytes& bytes, std::size_t offset, std::initializer_list<std::uint8_t> values) {
  for (std::uint8_t v : values) bytes.at(offset++) = v;
}

}  // namespace

// Bytes 8 to 107 of record 0 are set to 0xFF first, so every Tx and Rx byte past the given counts
// stays 0xFF. The name of record 9 is "OK", then a NUL, then "Lamp 3" and a second NUL. The length
// 10 keeps both NULs, so the file holds bytes left after the name's terminator.
Bytes ProjectWithStoredKeys() {
  Bytes file = NewProjectFile(5);
  const std::size_t k = RecordOffset(0);
  PutBytes(file, k, {1, 7, 0, 0x77, 5, 26, 3, 10});
  for (std::size_t i = 8; i < 108; ++i) file[k + i] = 0xFF;
  PutBytes(file, k + 8, {3, 0x10, 0x20, 0x30});  // TxCount, TxData
  PutBytes(file, k + 56, {2, 0x41, 0x42});       // RxCount1, RxData1
  file[k + 73] = 9;                              // RxLink1
  file[k + 92] = 13;                             // ScheduleTime
  file[k + 99] = 4;                              // LockTime
  file[k + 102] = 200;                           // DelayTime
  PutBytes(file, k + 108, {7, 8, 9, 0xFF, 8, 9});
  PutBytes(file, k + 114, {0xB6, 0x7D, 0xBF, 0x4F, 0x00});
  PutText(file, RecordOffset(9) + 114, std::string("OK\0Lamp 3", 10));
  return file;
}

// The lambda runs once, on the first call, and later calls get the same string. It exports a
// temporary copy of ProjectWithStoredKeys and keeps only standard output, so a failed export is
// kept as whatever stdout held.
const std::string& StoredKeysExport() {
  static const std::string text = [] {
    TempDir dir;
    WriteFileBytes(dir.file("base.qfe"), ProjectWithStoredKeys());
    return RunCli({"export", dir.file("base.qfe")}).out;
  }();
  return text;
}

// strtoull with base 0 reads decimal, 0x-prefixed hex and 0-prefixed octal. Text that holds no
// number gives 0, not the fallback.
std::uint64_t RoundTripSeed(std::uint64_t fallback) {
  if (const char* text = std::getenv("QF40_ROUNDTRIP_SEED")) return std::strtoull(text, nullptr, 0);
  return fallback;
}

// atoi gives 0 for text that is not a number, so such a setting asks for zero files rather than
// the fallback.
int RoundTripFiles(int fallback) {
  if (const char* text = std::getenv("QF40_ROUNDTRIP_FILES")) return std::atoi(text);
  return fallback;
}

// Keeps only the low 8 bits of the engine's output.
std::uint8_t RandomProjects::RandomByte() {
  return static_cast<std::uint8_t>(random_() & 0xFF);
}

std::uint32_t RandomProjects::RandomWord() {
  return static_cast<std::uint32_t>(random_());
}

// turn_ advances on every call, so each run of six calls gives one AllRandom, three Realistic, one
// Uniform and one WithTail. For example, turn_ 5 gives WithTail and turn_ 6 starts again with
// AllRandom.
Bytes RandomProjects::Next() {
  switch (turn_++ % 6) {
    case 0:
      return AllRandom();
    case 1:
    case 2:
    case 3:
      return Realistic();
    case 4:
      return Uniform();
    default:
      return WithTail();
  }
}

// Every byte is random except the signature, so the settings and mode words are random too, not
// drawn from RandomSettingsAndMode's choices.
Bytes RandomProjects::AllRandom() {
  Bytes file(kFileBytes);
  for (auto& b : file) b = RandomByte();
  PutText(file, kSignatureOffset, "M305");
  return file;
}

// The whole table one byte value (all 0xFF as after a refused load, all zero, ...).
Bytes RandomProjects::Uniform() {
  // The settings and the mode are then overwritten by RandomSettingsAndMode. The signature is
  // written last so that nothing overwrites it.
  static constexpr std::uint8_t kValues[] = {0xFF, 0x00, 0x01, 0x80};
  Bytes file(kFileBytes, kValues[random_() % 4]);
  RandomSettingsAndMode(file);
  PutText(file, kSignatureOffset, "M305");
  return file;
}

// Longer than the editor reads: the bytes after 13732 are not part of the project.
Bytes RandomProjects::WithTail() {
  // Adds 1 to 64 random bytes after a Realistic file.
  Bytes file = Realistic();
  const std::size_t tail = 1 + random_() % 64;
  for (std::size_t i = 0; i < tail; ++i) file.push_back(RandomByte());
  return file;
}

Bytes RandomProjects::Realistic() {
  // Stores 0 to 19 keys in slots 0 to 62. The same slot can come up twice, and then the later
  // store wins. Slot 63 gets no StoreKey and is only scribbled over.
  Bytes file = NewProjectFile(static_cast<int>(random_() % 14));
  const int stored = static_cast<int>(random_() % 20);
  for (int i = 0; i < stored; ++i) StoreKey(file, static_cast<int>(random_() % 63));
  // Now and then a panel's own header (advanced files keep it) or a scribbled record.
  if (random_() % 4 == 0) {
    for (std::size_t i = 72; i < 108; ++i) file[RecordOffset(63) + i] = RandomByte();
    RandomName(file, RecordOffset(63) + kNameOffset);
  }
  // The scribbled record can be any of the 64, including one just stored, and all of its
  // kRecordBytes are overwritten.
  if (random_() % 4 == 0) {
    const std::size_t at = RecordOffset(static_cast<int>(random_() % 64));
    for (std::size_t i = 0; i < kRecordBytes; ++i) file[at + i] = RandomByte();
  }
  RandomSettingsAndMode(file);
  return file;
}

// A store as the editor makes it, with the three global values in every record.
void RandomProjects::StoreKey(Bytes& file, int slot) {
  const std::size_t k = RecordOffset(slot);
  file[k + 0] = 1;
  file[k + 2] = static_cast<std::uint8_t>(slot);
  file[k + 3] = static_cast<std::uint8_t>((random_() % 9) * 16 + (random_() % 2) * 8 +
                                          (random_() % 2) * 4 + (random_() % 3 == 0 ? 0 : 2));
  file[k + 4] = static_cast<std::uint8_t>(random_() % 9);
  file[k + 5] = static_cast<std::uint8_t>(random_() % 22);
  file[k + 6] = static_cast<std::uint8_t>(random_() % 6);
  file[k + 7] = random_() % 2 ? 0xFF : RandomByte();
  for (std::size_t i = 8; i < 108; ++i) file[k + i] = 0xFF;
  // Tx data fills at most 45 bytes from k+9 to k+53, and Rx data at most 15 bytes from k+57 to
  // k+71. Both stay below the single cells set after them.
  const std::size_t tx = random_() % 46;
  file[k + 8] = static_cast<std::uint8_t>(tx);
  for (std::size_t i = 0; i < tx; ++i) file[k + 9 + i] = RandomByte();
  const std::size_t rx = random_() % 16;
  file[k + 56] = static_cast<std::uint8_t>(rx);
  for (std::size_t i = 0; i < rx; ++i) file[k + 57 + i] = RandomByte();
  for (const std::size_t cell : {73u, 91u, 92u, 93u, 95u, 99u, 102u}) {
    if (random_() % 2) file[k + cell] = RandomByte();
  }
  file[k + 111] = 0xFF;
  RandomName(file, k + kNameOffset);
  // The three values are written into all 64 records, at 1/108, 109/112 and 110/113. The last
  // StoreKey call therefore decides them for the whole file, and byte 111 is set only in the
  // stored record.
  const std::uint8_t on1 = RandomByte(), off = RandomByte(), on2 = RandomByte();
  for (int s = 0; s < 64; ++s) {
    const std::size_t r = RecordOffset(s);
    file[r + 1] = file[r + 108] = on1;
    file[r + 109] = file[r + 112] = off;
    file[r + 110] = file[r + 113] = on2;
  }
}

// Each of the ten cases is picked by random_() % 10. Unless a case clears zeroRest, all 100 bytes
// are zeroed first. The name is then copied and a NUL written at name.size(), which is at most
// offset 99.
void RandomProjects::RandomName(Bytes& file, std::size_t at) {
  Bytes name;
  bool zeroRest = true;
  switch (random_() % 10) {
    case 0:  // everyday words
      for (std::size_t n = 1 + random_() % 3; n > 0; --n) {
        const Bytes& word = kBig5Words[random_() % kBig5Words.size()];
        name.insert(name.end(), word.begin(), word.end());
      }
      break;
    case 1:
      name = {'O', 'K'};
      break;
    case 2:  // printable ASCII with quotes and backslashes
      for (std::size_t n = random_() % 100; n > 0; --n) {
        name.push_back(static_cast<std::uint8_t>(0x20 + random_() % 95));
      }
      break;
    case 3:  // any double-byte codes in the Big5 ranges, mapped or not
      // Pairs are added only while the name stays within 99 bytes, so it holds at most 49 pairs.
      // Each added pair gives a 1 in 30 chance of stopping early.
      while (name.size() + 2 <= 99 && random_() % 30 != 0) {
        name.push_back(static_cast<std::uint8_t>(0x81 + random_() % 0x7E));
        const std::uint8_t trail = static_cast<std::uint8_t>(random_() % 0x9E);
        name.push_back(
            static_cast<std::uint8_t>(trail < 0x3F ? 0x40 + trail : 0xA1 + trail - 0x3F));
      }
      break;
    case 4:  // a rename to a shorter name over a longer one: the old bytes stay behind
      for (std::size_t i = 0; i < kNameSize - 1; ++i) {
        file[at + i] = static_cast<std::uint8_t>(0x20 + random_() % 95);
      }
      // Suppose the NUL lands at offset 40. "OK" and its NUL then take bytes 0 to 2, old text
      // stays in bytes 3 to 39, and a second NUL sits at 40.
      file[at + 3 + random_() % 96] = 0;
      zeroRest = false;
      name = {'O', 'K'};
      break;
    case 5:  // 100 bytes with no terminator at all
      for (std::size_t i = 0; i < kNameSize; ++i) {
        // Each byte is 1 to 255, so none of the 100 bytes is a terminator. The early return skips
        // the final NUL write, which would land past the name.
        file[at + i] = static_cast<std::uint8_t>(1 + random_() % 255);
      }
      return;
    case 6:  // the longest name: 99 bytes and the terminator
      while (name.size() < 99) name.push_back(static_cast<std::uint8_t>('A' + random_() % 26));
      break;
    case 7:  // a lead byte cut off before the terminator
      name = kBig5Words[random_() % kBig5Words.size()];
      // A lone lead byte with no trail byte, followed by the terminator.
      name.push_back(0xA4);
      break;
    case 8:  // control characters and DEL
      for (std::size_t n = 1 + random_() % 10; n > 0; --n) {
        name.push_back(static_cast<std::uint8_t>(random_() % 2 ? 1 + random_() % 31 : 0x7F));
      }
      break;
    default:  // empty
      break;
  }
  if (zeroRest) {
    for (std::size_t i = 0; i < kNameSize; ++i) file[at + i] = 0;
  }
  for (std::size_t i = 0; i < name.size(); ++i) file[at + i] = name[i];
  file[at + name.size()] = 0;
}

void RandomProjects::RandomSettingsAndMode(Bytes& file) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  // The four list values range from -1 to 8, -1 to 1, -1 to 2 and -1 to 1. They are stored as
  // int32 words directly after the table.
  const std::int32_t lists[4] = {
      static_cast<std::int32_t>(random_() % 10) - 1, static_cast<std::int32_t>(random_() % 3) - 1,
      static_cast<std::int32_t>(random_() % 4) - 1, static_cast<std::int32_t>(random_() % 3) - 1};
  for (std::size_t i = 0; i < 4; ++i) PutInt32(file, kTableBytes + 4 * i, lists[i]);
  // Words 4 to 6 each take one of six choices, including both int32 extremes and a full random
  // word.
  for (std::size_t i = 4; i < 7; ++i) {
    const std::int32_t choices[] = {0,    255,  static_cast<std::int32_t>(random_() % 256),
                                    kMin, kMax, static_cast<std::int32_t>(RandomWord())};
    PutInt32(file, kTableBytes + 4 * i, choices[random_() % 6]);
  }
  // The mode word is 0, 1, 2, all ones or a random word, with equal chances.
  const std::uint32_t modes[] = {0, 1, 2, 0xFFFFFFFF, RandomWord()};
  PutUint32(file, kModeOffset, modes[random_() % 5]);
}

}  // namespace qf40::cli_test
