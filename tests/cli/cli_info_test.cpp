// qf40-cli info: the verdict, mode word, recognised layout and the keys in use.
#include <gtest/gtest.h>

#include "cli/cli_runner.h"
#include "support/case_name.h"
#include "support/panel_oracle.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
namespace {

using namespace test_support;

// Offsets inside one key record, counted from RecordOffset(slot): the in-use byte, the TX count
// byte and the start of the key name.
constexpr std::size_t kInUse = 0, kTxCount = 8, kKeyName = 114;

// Marks a slot as used and names it. The name is written with a NUL after it so the reader stops
// there, and its bytes are written as given, without re-encoding.
void PutKey(Bytes& file, int slot, std::uint8_t inUse, const std::string& name,
            std::uint8_t txCount) {
  const std::size_t at = RecordOffset(slot);
  file[at + kInUse] = inUse;
  file[at + kTxCount] = txCount;
  PutText(file, at + kKeyName, name + '\0');
}

// Writes file into a fresh temporary directory and runs info on it.
CliResult InfoOf(const Bytes& file) {
  TempDir dir;
  const std::string path = dir.file("p.qfe");
  WriteFileBytes(path, file);
  return RunCli({"info", path});
}

// Only slots whose in-use byte is exactly 1 are listed: slot 5 holds 2 and slot 3 holds 0, so 4 of
// the 6 keys appear. Keys are numbered slot plus one, a TX count of FF shows as none, bytes that
// do not decode show as U+FFFD, a control character is shown escaped, and a count of 1 takes the
// singular.
TEST(Info, ListsExactlyTheKeysInUseWithDecodedNames) {
  Bytes file = NewProjectFile(5);
  PutKey(file, 0, 1, "OK", 3);
  PutKey(file, 12, 1, "\xB6\x7D\xBF\x4F", 0xFF);   // "開燈" in code page 950, empty count
  PutKey(file, 20, 1, "\x80\xB6\x7D\xFF\xBF", 0);  // not Big5, and a lead byte at the end
  PutKey(file, 62, 1, "A\nB", 1);                  // a control character stays on its line
  PutKey(file, 5, 2, "TWO", 4);                    // in use means exactly 1
  PutKey(file, 3, 0, "ZERO", 4);

  const CliResult r = InfoOf(file);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Verdict: accepted\nMode word: 0\nLayout: M305 3 x 4 按鍵 (layout 5)\n"
                       "Keys in use: 4\n"
                       "  Key 1: \"OK\", TX 3 bytes\n"
                       "  Key 13: \"開燈\", TX none\n"
                       "  Key 21: \"\uFFFD開\uFFFD\uFFFD\", TX 0 bytes\n"
                       "  Key 63: \"A\\x0AB\", TX 1 byte\n"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("TWO"), std::string::npos);
  EXPECT_EQ(r.out.find("ZERO"), std::string::npos);
}

struct LayoutCase {
  const char* name;
  int templateLayout;
  int modelByte;      // -1 keeps the template's
  int clearedGroups;  // groups set to FF FF FF FF from the end of the template's map
  const char* line;
};

// Recognition from the key-map group count and the model byte.
const LayoutCase kLayoutCases[] = {
    {"M705TwelveKeysHasNoMenuButIsKnown", 13, -1, 0, "Layout: M705 3 x 4 按鍵 (layout 13)\n"},
    {"FourGroupsAnyModelByte", 9, 5, 0, "Layout: M705 2 x 2 按鍵 (layout 9)\n"},
    {"OneGroupAnyModelByte", 6, 0, 0, "Layout: M705 1 x 1 按鍵 (layout 6)\n"},
    {"TwoGroupsUnknownModelByte", 0, 5, 0, "Layout: none (2 key groups, model byte 5)\n"},
    {"FiveGroups", 2, -1, 1, "Layout: none (5 key groups, model byte 0)\n"},
    {"NoGroups", 0, -1, 2, "Layout: none (0 key groups, model byte 0)\n"},
    {"EightGroupsM305", 3, -1, 0, "Layout: M305 2 x 4 按鍵 (layout 3)\n"},
    {"NineGroupsM705", 12, -1, 0, "Layout: M705 3 x 3 按鍵 (layout 12)\n"},
};

class InfoLayout : public ::testing::TestWithParam<LayoutCase> {};

// The model byte is at header offset 19 and the key map starts at 24, four bytes per group. Groups
// are cleared from the end of the template's keyCount: for FiveGroups, layout 2 with one group
// cleared leaves 5 groups.
TEST_P(InfoLayout, NamesTheRecognisedLayout) {
  const LayoutCase& c = GetParam();
  Bytes file = NewProjectFile(c.templateLayout);
  if (c.modelByte >= 0) file[kHeaderOffset + 19] = static_cast<std::uint8_t>(c.modelByte);
  const int keys = LayoutRowOf(c.templateLayout).keyCount;
  for (int g = keys - c.clearedGroups; g < keys; ++g) {
    for (int b = 0; b < 4; ++b) file[kHeaderOffset + 24 + 4 * g + b] = 0xFF;
  }
  const CliResult r = InfoOf(file);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Headers, InfoLayout, ::testing::ValuesIn(kLayoutCases),
                         test_support::CaseName{});

// Byte 3 of the third group, at 24 + 8 + 3, is set to 00. One non-FF byte is enough for the group
// to count, so the two groups of layout 7 become three and the file reads as layout 8.
TEST(Info, AGroupWithOneNonFFByteCounts) {
  Bytes file = NewProjectFile(7);           // two groups, M705
  file[kHeaderOffset + 24 + 8 + 3] = 0x00;  // third group FF FF FF 00
  const CliResult r = InfoOf(file);
  EXPECT_NE(r.out.find("Layout: M705 1 x 3 按鍵 (layout 8)\n"), std::string::npos) << r.out;
}

// 0x01000000 shows as 16777216, so the word is read little-endian. Read the other way round it
// would be 1 and show as advanced.
TEST(Info, ModeWordIsLittleEndianAndOneIsAdvanced) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "Mode word: 0\n"},
      {1, "Mode word: 1 (advanced)\n"},
      {2, "Mode word: 2\n"},
      {0x01000000, "Mode word: 16777216\n"},
  };
  for (const auto& [mode, line] : cases) {
    Bytes file = NewProjectFile(1);
    PutUint32(file, kModeOffset, mode);
    const CliResult r = InfoOf(file);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
  }
}

// A wrong signature refuses the file with exit 1, yet the mode word and the signature, as text and
// as hex, are still shown; no layout line is printed.
TEST(Info, RefusedFileStillShowsWhatWasRead) {
  Bytes file = NewProjectFile(5);
  PutUint32(file, kModeOffset, 1);
  PutText(file, kSignatureOffset, "M306");
  const CliResult r = InfoOf(file);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("Verdict: refused: wrong signature"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Mode word: 1 (advanced)\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Signature: \"M306\" (4D 33 30 36)\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Layout:"), std::string::npos) << "a refused file has no layout";
}

// A recovery copy is told apart by its magic and described with the project it holds. Its bytes
// are built here from the format's description: magic, version, length, CRC-32, then fields.
std::uint32_t Crc32Of(const Bytes& bytes, std::uint32_t crc = 0) {
  crc = ~crc;
  for (const std::uint8_t byte : bytes) {
    crc ^= byte;
    for (int k = 0; k < 8; ++k) crc = (crc & 1) != 0 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  return ~crc;
}

void AppendLe(Bytes& out, std::uint64_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Lays out the magic, then the version and the payload length, then the CRC-32 over those two
// fields and the payload, then the payload itself; the magic is outside the CRC.
Bytes SealedRecoveryCopy(std::uint32_t version, const Bytes& payload) {
  Bytes covered;
  AppendLe(covered, version, 4);
  AppendLe(covered, payload.size(), 4);
  Bytes file = {'Q', 'F', '4', '0', 'R', 'C', 'V', '\n'};
  file.insert(file.end(), covered.begin(), covered.end());
  AppendLe(file, Crc32Of(payload, Crc32Of(covered)), 4);
  file.insert(file.end(), payload.begin(), payload.end());
  return file;
}

// Key 13 stored in a layout-5 project, shown in ASCII, with two cells typed and not stored.
Bytes RecoveryPayloadOfKey13() {
  // The payload fields come in this order: the time in milliseconds, the display mode, the current
  // key index, the saved flag, the project path as a 2-byte length and its UTF-8 bytes, the whole
  // project file, then a 2-byte cell count. Each cell is a key index, a cell index, a length in
  // code points and 4 bytes per code point.
  Bytes payload;
  AppendLe(payload, 1765856412345, 8);  // 2025-12-16 03:40:12.345 UTC
  payload.push_back(1);                 // ASCII
  payload.push_back(12);                // key 13
  payload.push_back(0);                 // never saved there: a save asks
  const std::string name = "/srv/站點/keypad.qfe";
  AppendLe(payload, name.size(), 2);
  payload.insert(payload.end(), name.begin(), name.end());
  Bytes project = NewProjectFile(5);
  PutKey(project, 12, 1, "\xB6\x7D\xBF\x4F", 2);
  payload.insert(payload.end(), project.begin(), project.end());
  AppendLe(payload, 2, 2);
  for (const auto& [cell, text] : {std::pair{0, U"02"}, std::pair{1, U"<F1>"}}) {
    payload.push_back(12);
    payload.push_back(static_cast<std::uint8_t>(cell));
    const std::u32string codePoints = text;
    AppendLe(payload, codePoints.size(), 2);
    for (const char32_t c : codePoints) AppendLe(payload, c, 4);
  }
  return payload;
}

// The expected output drops the milliseconds and prints the project's path. The recovery lines are
// followed by the usual description of the project held inside.
TEST(Info, DescribesARecoveryCopy) {
  const CliResult r = InfoOf(SealedRecoveryCopy(1, RecoveryPayloadOfKey13()));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Recovery copy: good\n"
                       "Last change: 2025-12-16 03:40:12 UTC\n"
                       "Project file: /srv/站點/keypad.qfe (a save asks where)\n"
                       "Display mode: ASCII\n"
                       "Current key: 13\n"
                       "Typed cells not stored: 2\n"
                       "  Key 13 cell 0: \"02\"\n"
                       "  Key 13 cell 1: \"<F1>\"\n"
                       "Mode word: 0\n"
                       "Layout: M305 3 x 4 按鍵 (layout 5)\n"
                       "Keys in use: 1\n"
                       "  Key 13: \"開燈\", TX 2 bytes\n"),
            std::string::npos)
      << r.out;
}

TEST(Info, RefusesARecoveryCopyItCannotRead) {
  const Bytes good = SealedRecoveryCopy(1, RecoveryPayloadOfKey13());
  Bytes flipped = good;
  // Byte 100 lies past the 20-byte header, inside the payload, so flipping one bit there breaks
  // only the checksum.
  flipped[100] ^= 4;
  const struct {
    Bytes file;
    const char* verdict;
  } cases[] = {
      {Bytes(good.begin(), good.end() - 1), "Recovery copy: refused: cut short\n"},
      {flipped, "Recovery copy: refused: its checksum does not match\n"},
      {SealedRecoveryCopy(2, RecoveryPayloadOfKey13()),
       "Recovery copy: refused: written by a newer version (format 2); a newer"},
  };
  // Each refusal exits 1, gives its reason on stdout, and also says recovery copy refused on
  // stderr.
  for (const auto& c : cases) {
    const CliResult r = InfoOf(c.file);
    EXPECT_EQ(r.exitCode, 1) << c.verdict;
    EXPECT_NE(r.out.find(c.verdict), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("recovery copy refused"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace qf40::cli_test
