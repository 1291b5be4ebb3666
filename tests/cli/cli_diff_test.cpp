// qf40-cli diff: names exactly the fields that differ, with both values; 0 same, 1 different,
// 2 errors. Field names are checked byte by byte against the record table written out here.
#include <gtest/gtest.h>

#include "cli/cli_runner.h"
#include "cli/project_fixtures.h"
#include "model/project_file.h"
#include "project_json.h"
#include "project_source.h"
#include "support/bytes.h"
#include "support/panel_oracle.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
using namespace test_support;
namespace {

// The field a record byte belongs to, from the record table of the format.
std::string KeyFieldAt(std::size_t offset) {
  // Offsets 0 to 7 hold one single-byte field each, so the offset itself indexes this table.
  static const char* kHead[] = {"InUse",     "OnValue1", "SlotIndex",  "LineSettingsByte",
                                "RelayCode", "SendMode", "OptionCode", "ReadStep"};
  static const char* kTail[] = {"OnValue1Copy", "OffValueCopy", "OnValue2Copy",
                                "Byte111",      "OffValue",     "OnValue2"};
  if (offset < 8) return kHead[offset];
  // Every byte from 114 to the end of the record belongs to the one name field, so it is tested
  // before the tail table.
  if (offset >= 114) return "KeyName";
  // Offsets 108 to 113 map by subtraction: offset 111 gives kTail[3], "Byte111".
  if (offset >= 108) return kTail[offset - 108];
  struct Range {
    std::size_t first, last;
    const char* name;
  };
  // Inclusive byte ranges in offset order; a byte in none of them falls through the loop to
  // OlderSchedule. For example, offset 60 lies in 57-71 and gives RxData1.
  static const Range kData[] = {
      {8, 8, "TxCount"},     {9, 55, "TxData"},        {56, 56, "RxCount1"},
      {57, 71, "RxData1"},   {72, 72, "HiddenTime"},   {73, 73, "RxLink1"},
      {74, 74, "RxCount2"},  {75, 89, "RxData2"},      {90, 90, "HiddenKey"},
      {91, 91, "RxLink2"},   {92, 92, "ScheduleTime"}, {93, 93, "ScheduleLink"},
      {95, 95, "DelayLink"}, {99, 99, "LockTime"},     {102, 102, "DelayTime"},
  };
  // The ranges do not overlap, so the first match is the only one.
  for (const Range& r : kData) {
    if (offset >= r.first && offset <= r.last) return r.name;
  }
  return "OlderSchedule";  // 94, 96-98, 100-101, 103-107
}

// Slot 63 holds the panel header, which shares bytes 0-7 and everything from 108 with a key record
// but lays out 8-107 its own way. Offsets 24-71 are twelve four-byte groups: offset 37 gives (37 -
// 24) / 4 = 3, so KeyMap[3]. Offsets 72-107 all count as Parameters.
std::string HeaderFieldAt(std::size_t offset) {
  if (offset < 8 || offset >= 108) return KeyFieldAt(offset);
  if (offset == 8) return "IdentityLength";
  if (offset <= 18) return "PanelIdentity";
  if (offset == 19) return "ModelByte";
  if (offset <= 23) return "MakerPrefix";
  if (offset <= 71) return "KeyMap[" + std::to_string((offset - 24) / 4) + "]";
  return "Parameters";
}

// Decodes the raw file bytes and converts the result with cli::ProjectOf, giving the ProjectFile
// value that cli::DiffProjects compares, without running the tool.
ProjectFile ProjectFrom(const Bytes& file) {
  return cli::ProjectOf(DecodeProjectFile(file.data(), file.size()));
}

// Slots 0, 9 and 62 are key records and 63 is the header. Each of their bytes is changed on its
// own, so a byte named after a neighbouring field, or a byte the diff leaves out, fails at that
// slot and offset.
TEST(DiffFields, EveryRecordByteNamesItsOwnField) {
  const ProjectFile base = ProjectFrom(ProjectWithStoredKeys());
  for (const int slot : {0, 9, 62, 63}) {
    for (std::size_t offset = 0; offset < kRecordBytes; ++offset) {
      ProjectFile changed = base;
      // XOR with a non-zero mask always changes the byte, whatever value it held.
      changed.table.at(slot, offset) ^= 0x5A;
      const auto differences = cli::DiffProjects(base, changed);
      ASSERT_EQ(differences.size(), 1u) << "slot " << slot << " offset " << offset;
      const std::string expected = slot == 63 ? HeaderFieldAt(offset) : KeyFieldAt(offset);
      EXPECT_EQ(differences[0].field, expected) << "slot " << slot << " offset " << offset;
      // rfind at position 0 is a starts-with test: the place must open with "slot N (" for the
      // changed slot.
      EXPECT_EQ(differences[0].place.rfind("slot " + std::to_string(slot) + " (", 0), 0u);
      EXPECT_NE(differences[0].before, differences[0].after);
    }
  }
}

TEST(DiffFields, SettingsAndModeWord) {
  const ProjectFile base = ProjectFrom(NewProjectFile(4));
  const char* names[] = {"baud",     "dataBits", "parity",  "stopBits",
                         "onValue1", "offValue", "onValue2"};
  // Member pointers in the same order as names, so names[i] is the field that members[i] reaches.
  std::int32_t ProjectSettings::*members[] = {
      &ProjectSettings::baud,     &ProjectSettings::dataBits, &ProjectSettings::parity,
      &ProjectSettings::stopBits, &ProjectSettings::onValue1, &ProjectSettings::offValue,
      &ProjectSettings::onValue2};
  for (std::size_t i = 0; i < 7; ++i) {
    ProjectFile changed = base;
    // The lowest int32, written as -2147483647 - 1 so that the expression stays int instead of
    // negating a literal too large for int; its text must come out as "-2147483648".
    changed.settings.*members[i] = -2147483647 - 1;
    const auto differences = cli::DiffProjects(base, changed);
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].place, "settings");
    EXPECT_EQ(differences[0].field, names[i]);
    EXPECT_EQ(differences[0].after, "-2147483648");
  }
  ProjectFile changed = base;
  // The largest uint32 must print unsigned, not as -1; the expected "0" before it is the new
  // file's mode.
  changed.fileMode = 4294967295u;
  const auto differences = cli::DiffProjects(base, changed);
  ASSERT_EQ(differences.size(), 1u);
  EXPECT_EQ(differences[0].field, "FileMode");
  EXPECT_EQ(differences[0].before, "0");
  EXPECT_EQ(differences[0].after, "4294967295");
}

// Write stores bytes under the fixture's temporary folder and returns the path. Export turns a
// stored .qfe into JSON with the tool's export command and fails the test if that command exits
// non-zero.
class Diff : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    WriteFileBytes(dir_.file(name), bytes);
    return dir_.file(name);
  }
  std::string Export(const std::string& qfe, const std::string& name) {
    EXPECT_EQ(RunCli({"export", qfe, "-o", dir_.file(name)}).exitCode, 0);
    return dir_.file(name);
  }
  TempDir dir_;
};

TEST_F(Diff, SameProjectInEitherFormIsExitZeroAndSilent) {
  const Bytes file = ProjectWithStoredKeys();
  const std::string qfe = Write("a.qfe", file);
  Bytes longer = file;
  // The three extra bytes lie after the project, so the diff must still treat the two files as the
  // same project.
  longer.insert(longer.end(), {1, 2, 3});
  const std::string tail = Write("tail.qfe", longer);
  const std::string json = Export(qfe, "a.json");
  // JSON against .qfe in both orders, JSON against itself, and the padded file: each pair holds
  // one project, so nothing is printed.
  for (const auto& [a, b] :
       {std::pair{qfe, json}, std::pair{json, qfe}, std::pair{json, json}, std::pair{qfe, tail}}) {
    const CliResult r = RunCli({"diff", a, b});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(Diff, NamesExactlyTheChangedFieldsWithBothValues) {
  const Bytes before = ProjectWithStoredKeys();
  Bytes after = before;
  after[8] = 4;                                     // key 1 TxCount
  after[RecordOffset(0) + 102] = 201;               // key 1 DelayTime
  PutText(after, RecordOffset(4) + 114, "Fan");     // key 5 name
  after[RecordOffset(63) + 24 + 4 * 7 + 1] = 0xFF;  // header key map group 7
  // Settings follow the table as 32-bit words; offset 8 past the table is the third word, parity.
  PutUint32(after, kTableBytes + 8, 2);             // parity
  PutUint32(after, kModeOffset, 1);
  const std::string a = Write("a.qfe", before);
  // b is the JSON export of the changed file, so the diff reads one side as .qfe and the other as
  // JSON.
  const std::string b = Export(Write("b.qfe", after), "b.json");

  const CliResult r = RunCli({"diff", a, b});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // Slots come in ascending order with fields in record order, then settings, then FileMode. Hex
  // cells are quoted and number cells are bare.
  EXPECT_EQ(r.out,
            "slot 0 (key 1):\n"
            "  TxCount: \"03\" -> \"04\"\n"
            "  DelayTime: 200 -> 201\n"
            "slot 4 (key 5):\n"
            "  KeyName: \"\" -> \"Fan\"\n"
            "slot 63 (panel header):\n"
            "  KeyMap[7]: \"6C 2C 94 44\" -> \"6C FF 94 44\"\n"
            "settings:\n"
            "  parity: -1 -> 2\n"
            "FileMode: 0 -> 1\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(Diff, NameBytesBehindTheTextAreShown) {
  const Bytes before = ProjectWithStoredKeys();
  Bytes after = before;
  // Byte 4 of the name lies past the zero terminator, so the shown text stays "OK" and only the
  // raw bytes tell the two names apart.
  after[RecordOffset(9) + 114 + 4] = 'X';  // "OK\0LXmp 3": same text, other bytes
  const CliResult r = RunCli({"diff", Write("a.qfe", before), Write("b.qfe", after)});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.out.find("slot 9 (key 10):\n  KeyName: \"OK\" (bytes 4F 4B 00 4C 61 6D"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("-> \"OK\" (bytes 4F 4B 00 4C 58 6D"), std::string::npos) << r.out;
}

// Names that are not UTF-8 read alike as text ("\xFF" and "\xFE" both look like U+FFFD) but are
// two files, and so are the outputs in each spelling of -o.
TEST_F(Diff, NamesThatAreNotUtf8StayTheirOwnFiles) {
  const Bytes before = ProjectWithStoredKeys();
  Bytes after = before;
  after[8] = 4;  // key 1 TxCount
  const std::string a = Write("\xFF.qfe", before);
  const std::string b = Write("\xFE.qfe", after);
  const CliResult r = RunCli({"diff", a, b});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.out, "slot 0 (key 1):\n  TxCount: \"03\" -> \"04\"\n");

  // The three forms of -o are a separate value, a value joined to -o, and --output=. Each form
  // names a different file whose name is not UTF-8.
  for (const auto& spelling : {std::vector<std::string>{"-o", dir_.file("\xFD.json")},
                               std::vector<std::string>{"-o" + dir_.file("\xFC.json")},
                               std::vector<std::string>{"--output=" + dir_.file("\xFB.json")}}) {
    std::vector<std::string> args = {"export", b};
    args.insert(args.end(), spelling.begin(), spelling.end());
    const CliResult exported = RunCli(args);
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
  }
  // Each file matches b only if its spelling wrote the export under its own byte name.
  for (const char* json : {"\xFD.json", "\xFC.json", "\xFB.json"}) {
    EXPECT_EQ(RunCli({"diff", b, dir_.file(json)}).exitCode, 0) << json;
  }
}

// A refused file, an unopenable file, unparsable JSON and wrong argument counts all exit 2 with
// nothing on stdout, which keeps them apart from exit 1, meaning the projects differ.
TEST_F(Diff, ErrorsAreExitTwo) {
  const std::string good = Write("good.qfe", NewProjectFile(1));
  Bytes shortFile = NewProjectFile(1);
  shortFile.resize(5000);
  const std::string refused = Write("short.qfe", shortFile);
  const std::string badJson = Write("bad.json", Bytes{'{', '}'});
  const std::string qfeNamedJson = Write("project.json", NewProjectFile(1));
  const std::string missing = dir_.file("missing.qfe");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"diff", good, refused}, "shorter than 13732 bytes"},
      {{"diff", missing, good}, "cannot be opened"},
      {{"diff", good, badJson}, "bad.json:1:"},
      {{"diff", qfeNamedJson, good}, "project.json:1:"},
      {{"diff", good}, "Usage:"},
      {{"diff", good, good, good}, "Usage:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CliResult r = RunCli(c.args);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// Projects made with different layouts give diff lines to print. With standard output on
// /dev/full, where every write fails, diff must exit 2.
TEST_F(Diff, UnwritableOutputIsAnError) {
  const std::string a = Write("a.qfe", NewProjectFile(1));
  const std::string b = Write("b.qfe", NewProjectFile(2));
  EXPECT_EQ(RunCli({"diff", a, b}, "/dev/full").exitCode, 2);
}

}  // namespace
}  // namespace qf40::cli_test
