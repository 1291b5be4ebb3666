// qf40-cli import: hand-edited text is read strictly; every refusal names the line, slot and
// field, exits 1 and writes nothing, and an existing output file stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/cli_runner.h"
#include "cli/project_fixtures.h"
#include "support/bytes.h"
#include "support/panel_oracle.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
using namespace test_support;
namespace {

const std::string& BaseText() {
  return StoredKeysExport();
}

int LineAt(const std::string& text, std::size_t pos) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + long(pos), '\n'));
}

// Outcome of one import run: the CLI result, whether site.qfe exists afterwards, and its bytes
// when it does.
struct Imported {
  CliResult result;
  bool written = false;
  Bytes output;
};

// Imports `text`; with `existing`, the output file is there beforehand with those bytes.
Imported ImportText(const std::string& text, const Bytes* existing = nullptr) {
  // Each call gets its own temporary directory, so no case sees another case's files.
  TempDir dir;
  WriteFileBytes(dir.file("site.json"), Bytes(text.begin(), text.end()));
  if (existing) WriteFileBytes(dir.file("site.qfe"), *existing);
  // The output goes to site.qfe next to the input; written and output are filled in below from
  // what is on disk after the run.
  Imported i{RunCli({"import", dir.file("site.json"), "-o", dir.file("site.qfe")}), false, {}};
  i.written = std::filesystem::exists(dir.file("site.qfe"));
  if (i.written) i.output = ReadFileBytes(dir.file("site.qfe"));
  const auto entries = dir.entries();
  // The directory should hold site.json plus site.qfe when the file was there before or the import
  // succeeded, and site.json alone otherwise; any other count means the run left some other file
  // behind.
  EXPECT_EQ(entries.size(), existing || i.result.exitCode == 0 ? 2u : 1u) << "no temporary left";
  return i;
}

// Round trip: the stored-keys export, imported unchanged, gives back the stored-keys project byte
// for byte with nothing on stderr.
TEST(Import, ExportedTextGivesTheFileBack) {
  const Imported i = ImportText(BaseText());
  ASSERT_EQ(i.result.exitCode, 0) << i.result.err;
  EXPECT_EQ(i.output, ProjectWithStoredKeys());
  EXPECT_EQ(i.result.err, "");
}

// What other tools do to a text file: CRLF line ends, a byte order mark, no indentation,
// fields in another order. None of it changes the project.
// -o - gives the file's bytes on stdout and nothing else there; no file named "-" appears.
TEST(Import, DashWritesTheFileToStandardOutput) {
  TempDir dir;
  WriteFileBytes(dir.file("site.json"), Bytes(BaseText().begin(), BaseText().end()));
  // Both spellings of the option are tried, the second with the option before the input path; each
  // must put exactly the project bytes on stdout and leave stderr empty.
  for (const auto& args :
       {std::vector<std::string>{"import", dir.file("site.json"), "-o", "-"},
        std::vector<std::string>{"import", "--output=-", dir.file("site.json")}}) {
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), ProjectWithStoredKeys());
    EXPECT_EQ(r.err, "");
  }
  // Only the input is left afterwards, so neither run created a file named after the dash.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"site.json"}));

  // A terminal gets no binary bytes.
  PseudoTerminal terminal;
  // Here the run gets the pseudo terminal's slave path as its output, so standard output is a
  // terminal; the import must stop with exit 2 and give the reason, and reading the terminal for
  // 200 ms must return nothing.
  const CliResult toTerminal =
      RunCli({"import", dir.file("site.json"), "-o", "-"}, terminal.SlavePath());
  EXPECT_EQ(toTerminal.exitCode, 2);
  EXPECT_NE(toTerminal.err.find("standard output is a terminal"), std::string::npos)
      << toTerminal.err;
  EXPECT_TRUE(terminal.ReadFor(std::chrono::milliseconds(200)).empty());
}

TEST(Import, LayoutOfTheTextDoesNotMatter) {
  std::string crlf;
  // Inserts a carriage return before every line feed, so each line ends in CRLF.
  for (const char c : BaseText()) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  std::string compact;
  // A newline is dropped together with the spaces after it, so "{\n  \"a\"" becomes "{\"a\"" and
  // the whole export ends up on one line.
  for (std::size_t i = 0; i < BaseText().size(); ++i) {
    if (BaseText()[i] != '\n') {
      compact += BaseText()[i];
      continue;
    }
    while (i + 1 < BaseText().size() && BaseText()[i + 1] == ' ') ++i;
  }
  for (const auto& [name, text] :
       {std::pair{"crlf", crlf}, std::pair{"bom", "\xEF\xBB\xBF" + BaseText()},
        std::pair{"compact", compact}}) {
    // Names the variant in any failure message.
    SCOPED_TRACE(name);
    const Imported i = ImportText(text);
    ASSERT_EQ(i.result.exitCode, 0) << i.result.err;
    EXPECT_EQ(i.output, ProjectWithStoredKeys());
  }
}

TEST(Import, FieldsInAnyOrder) {
  // "version" moved from the top to the end of the document.
  std::string text = BaseText();
  // The base export has version on its own line with a trailing comma. Erasing that line and
  // reinserting the field after the last array keeps the text valid JSON.
  const std::string version = "  \"version\": 1,\n";
  text.erase(text.find(version), version.size());
  // The last "  ]\n}" is the five characters that close the final array and the document. They are
  // replaced by the same close, with a comma and the version field before the brace.
  const std::size_t end = text.rfind("  ]\n}");
  text.replace(end, 5, "  ],\n  \"version\": 1\n}");
  const Imported i = ImportText(text);
  ASSERT_EQ(i.result.exitCode, 0) << i.result.err;
  EXPECT_EQ(i.output, ProjectWithStoredKeys());
}

TEST(Import, EditedValuesLandInTheirBytes) {
  std::string text = BaseText();
  // Replaces the first occurrence of from. The ASSERT inside the lambda returns only from the
  // lambda, so a missing fixture text is reported and the test goes on.
  const auto replace = [&](const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  };
  replace("\"TxCount\": \"03\"", "\"TxCount\": \"04\"");
  // Lowercase hex is accepted: 0d must come out as byte 0x0D.
  replace("\"TxData\": \"10 20 30 FF", "\"TxData\": \"10 20 30 0d");
  replace("\"KeyName\": \"開燈\"", "\"KeyName\": \"客廳\"");
  replace("\"FileMode\": 0", "\"FileMode\": 1");
  // A negative setting is stored as its two's complement, as the uint32 cast below expects.
  replace("\"onValue2\": 0", "\"onValue2\": -7");
  const Imported i = ImportText(text);
  ASSERT_EQ(i.result.exitCode, 0) << i.result.err;
  // The expected file is the unchanged project with only the bytes of the five edited fields
  // replaced. Each edit hits the first occurrence of its field in the text.
  Bytes expected = ProjectWithStoredKeys();
  expected[8] = 4;
  expected[12] = 0x0D;
  PutText(expected, 114, "\xAB\xC8\xC6\x55");
  PutUint32(expected, kModeOffset, 1);
  PutUint32(expected, kTableBytes + 24, static_cast<std::uint32_t>(-7));
  EXPECT_EQ(i.output, expected);
}

// One refused edit: a single replacement in the base text, the place the error must point to, and
// the pieces that must all appear in the message.
struct BadCase {
  const char* name;
  int slot;          // the change is made after "slot": N; -1 from the start of the text
  const char* from;  // first occurrence after that point
  const char* to;
  const char* lineOf;  // the reported line holds this text (searched after the point in the
                       // changed text); nullptr: the line of the slot's opening brace
  std::vector<const char*> says;
};

// The cases are grouped by what is wrong: syntax, fields, values, hex strings and key names. The
// text to change is looked for only after the named slot, so the same field can be broken in a
// chosen record. In TrailingComma the error is reported at the closing brace that follows the
// comma. NameTooLong uses a name whose encoding takes 100 bytes, one more than allowed.
// NameBytesShort removes one of the 100 bytes that KeyNameBytes must hold.
const BadCase kBadCases[] = {
    // Syntax
    {"MissingComma",
     7,
     "\"RxLink1\": 0,",
     "\"RxLink1\": 0",
     "\"RxCount2\"",
     {"syntax error", "expected ',' or '}'", "slots[7]"}},
    {"UnclosedString",
     7,
     "\"TxCount\": \"00\",",
     "\"TxCount\": \"00,",
     "\"TxCount\"",
     {"syntax error", "not closed"}},
    {"TrailingComma",
     7,
     "\"KeyName\": \"\"",
     "\"KeyName\": \"\",",
     "    },",
     {"syntax error", "field name"}},
    {"SingleQuotes", -1, "\"version\": 1", "'version': 1", "'version'", {"syntax error"}},
    {"TextAfterTheDocument", -1, "\n  ]\n}\n", "\n  ]\n}\n{}\n", "{}", {"after the end"}},
    {"DuplicateField",
     7,
     "\"DelayTime\": 0,",
     "\"DelayTime\": 0, \"DelayTime\": 1,",
     "\"DelayTime\"",
     {"duplicate field \"DelayTime\"", "slots[7]"}},
    {"NotUtf8", 0, "開燈", "\xFF\xFE", "\"KeyName\"", {"not UTF-8"}},
    {"LeadingZero", 7, "\"RxLink1\": 0,", "\"RxLink1\": 01,", "\"RxLink1\"", {"start with 0"}},
    // Fields
    {"MissingField",
     7,
     "      \"DelayTime\": 0,\n",
     "",
     nullptr,
     {"slot 7 (key 8)", "missing field \"DelayTime\""}},
    {"UnknownField",
     7,
     "\"DelayTime\": 0,",
     "\"DelayTime\": 0,\n\"Colour\": 3,",
     "\"Colour\"",
     {"slot 7 (key 8)", "unknown field \"Colour\""}},
    {"MissingSlotNumber",
     7,
     "\"slot\": 7,\n      ",
     "",
     nullptr,
     {"slot 7 (key 8)", "missing field \"slot\""}},
    {"SlotOutOfOrder",
     7,
     "\"slot\": 7,",
     "\"slot\": 8,",
     "\"slot\"",
     {"slot 7 (key 8)", "field \"slot\"", "in order"}},
    {"HeaderFieldInAKey",
     7,
     "\"DelayTime\": 0,",
     "\"DelayTime\": 0, \"ModelByte\": 0,",
     "\"ModelByte\"",
     {"slot 7 (key 8)", "unknown field \"ModelByte\""}},
    {"SixtyFiveSlots",
     -1,
     "\"slots\": [\n",
     "\"slots\": [\n{},\n",
     "\"slots\"",
     {"expected 64 slots, found 65"}},
    {"MissingSetting",
     -1,
     "    \"stopBits\": 1,\n",
     "",
     "\"settings\"",
     {"settings", "missing field \"stopBits\""}},
    {"WrongFormat",
     -1,
     "\"qf40-project\"",
     "\"qf40-projects\"",
     "\"format\"",
     {"not a project export"}},
    {"UnknownVersion",
     -1,
     "\"version\": 1",
     "\"version\": 2",
     "\"version\"",
     {"version 2", "reads version 1"}},
    // Values
    {"ByteTooLarge",
     7,
     "\"RxLink1\": 0,",
     "\"RxLink1\": 256,",
     "\"RxLink1\"",
     {"slot 7 (key 8)", "field \"RxLink1\"", "out of range 0 to 255"}},
    {"ByteNegative",
     0,
     "\"SendMode\": 26,",
     "\"SendMode\": -1,",
     "\"SendMode\"",
     {"slot 0 (key 1)", "field \"SendMode\"", "out of range"}},
    {"Fraction",
     7,
     "\"RxLink1\": 0,",
     "\"RxLink1\": 1.5,",
     "\"RxLink1\"",
     {"field \"RxLink1\"", "whole number"}},
    {"HugeNumber",
     7,
     "\"RxLink1\": 0,",
     "\"RxLink1\": 99999999999999999999,",
     "\"RxLink1\"",
     {"field \"RxLink1\"", "out of range"}},
    {"NumberAsText",
     7,
     "\"RxLink1\": 0,",
     "\"RxLink1\": \"12\",",
     "\"RxLink1\"",
     {"field \"RxLink1\"", "expected a number, found a string"}},
    {"SettingTooLarge",
     -1,
     "\"onValue1\": 0",
     "\"onValue1\": 2147483648",
     "\"onValue1\"",
     {"settings", "field \"onValue1\"", "out of range -2147483648 to 2147483647"}},
    {"ModeWordNegative",
     -1,
     "\"FileMode\": 0",
     "\"FileMode\": -1",
     "\"FileMode\"",
     {"field \"FileMode\"", "out of range 0 to 4294967295"}},
    {"ModeWordTooLarge",
     -1,
     "\"FileMode\": 0",
     "\"FileMode\": 4294967296",
     "\"FileMode\"",
     {"field \"FileMode\"", "out of range"}},
    // Hex
    {"HexOneByteShort",
     0,
     "\"TxData\": \"10 20 30 ",
     "\"TxData\": \"10 20 ",
     "\"TxData\"",
     {"slot 0 (key 1)", "field \"TxData\"", "expected 47 bytes", "found 46"}},
    {"HexOneByteLong",
     0,
     "\"RxData1\": \"41 42 ",
     "\"RxData1\": \"41 42 43 ",
     "\"RxData1\"",
     {"field \"RxData1\"", "expected 15 bytes", "found 16"}},
    {"HexNotHex",
     0,
     "\"TxCount\": \"03\"",
     "\"TxCount\": \"G3\"",
     "\"TxCount\"",
     {"field \"TxCount\"", "\"G3\" is not hex"}},
    {"HexTwoBlanks",
     0,
     "\"TxData\": \"10 20",
     "\"TxData\": \"10  20",
     "\"TxData\"",
     {"field \"TxData\"", "byte 2"}},
    {"KeyMapGroupShort",
     63,
     "\"2C BC 54 D4\"",
     "\"2C BC 54\"",
     "\"2C BC 54\"",
     {"slot 63 (panel header)", "field \"KeyMap[0]\"", "expected 4 bytes"}},
    {"KeyMapGroupMissing",
     63,
     "        \"2C BC 54 D4\",\n",
     "",
     "\"KeyMap\"",
     {"slot 63 (panel header)", "field \"KeyMap\"", "expected 12 groups, found 11"}},
    // Key names
    {"NameTooLong",
     0,
     "\"KeyName\": \"開燈\"",
     "\"KeyName\": "
     "\"開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開燈開"
     "燈開燈開燈\"",
     "\"KeyName\"",
     {"slot 0 (key 1)", "field \"KeyName\"", "100 bytes", "at most 99"}},
    {"NameNotInBig5",
     0,
     "\"KeyName\": \"開燈\"",
     "\"KeyName\": \"開燈😀\"",
     "\"KeyName\"",
     {"field \"KeyName\"", "U+1F600"}},
    {"NameWithNul",
     0,
     "\"KeyName\": \"開燈\"",
     "\"KeyName\": \"開\\u0000燈\"",
     "\"KeyName\"",
     {"field \"KeyName\"", "NUL"}},
    {"NameDoesNotMatchItsBytes",
     9,
     "\"KeyName\": \"OK\"",
     "\"KeyName\": \"ON\"",
     "\"KeyName\"",
     {"slot 9 (key 10)", "field \"KeyName\"", "does not match KeyNameBytes"}},
    {"NameBytesShort",
     9,
     "\"KeyNameBytes\": \"4F 4B 00 ",
     "\"KeyNameBytes\": \"4F 4B ",
     "\"KeyNameBytes\"",
     {"field \"KeyNameBytes\"", "expected 100 bytes", "found 99"}},
};

// The body runs once for each entry of kBadCases.
class BadJson : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadJson, RefusedWithThePlaceAndNothingWritten) {
  const BadCase& c = GetParam();
  const std::string& base = BaseText();
  // With a slot, the search starts at that slot's number; the trailing comma keeps "slot": 7, from
  // matching "slot": 70,. With -1 the search starts at the beginning of the text.
  const std::size_t point = c.slot < 0 ? 0 : base.find("\"slot\": " + std::to_string(c.slot) + ",");
  ASSERT_NE(point, std::string::npos);
  const std::size_t at = base.find(c.from, point);
  ASSERT_NE(at, std::string::npos) << "fixture lacks " << c.from;
  std::string text = base;
  // The edit lies at or after point, so every offset up to point is the same in the changed text.
  // That is why point, found in the base, can be used on text below.
  text.replace(at, std::string(c.from).size(), c.to);
  // Without lineOf, the expected line is the one before the "slot" line, where the slot's opening
  // brace stands in the export.
  const int line = c.lineOf ? LineAt(text, text.find(c.lineOf, point)) : LineAt(text, point) - 1;

  // First run, with no file there before. The refusal must exit 1, leave stdout empty, create
  // nothing, and cite site.json with the line number followed by a colon.
  const Imported fresh = ImportText(text);
  EXPECT_EQ(fresh.result.exitCode, 1) << fresh.result.err;
  EXPECT_FALSE(fresh.written) << "nothing is written";
  EXPECT_EQ(fresh.result.out, "");
  const std::string& err = fresh.result.err;
  EXPECT_NE(err.find("site.json:" + std::to_string(line) + ":"), std::string::npos)
      << "names line " << line << ": " << err;
  for (const char* piece : c.says) EXPECT_NE(err.find(piece), std::string::npos) << err;
  EXPECT_NE(err.find("site.qfe not written"), std::string::npos) << err;

  // Second run, with a different project already at the output path: the refusal must leave those
  // bytes untouched.
  const Bytes before = NewProjectFile(11);
  const Imported over = ImportText(text, &before);
  EXPECT_EQ(over.result.exitCode, 1);
  EXPECT_EQ(over.output, before) << "the file that was there stays as it was";
}

// Test names come from the case names, each of which is a plain identifier.
INSTANTIATE_TEST_SUITE_P(Cases, BadJson, ::testing::ValuesIn(kBadCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Texts that are not an export at all.
TEST(Import, NotAnExportAtAll) {
  struct Case {
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"", "empty"},
      {"\xEF\xBB\xBF", "empty"},
      {"[]", "not a JSON object"},
      {"null", "not a JSON object"},
      {"{", "expected a field name"},
      {"{}", "\"format\" must be"},
      {std::string(100, '['), "nested deeper than 64"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Imported i = ImportText(c.text);
    EXPECT_EQ(i.result.exitCode, 1);
    EXPECT_FALSE(i.written);
    EXPECT_NE(i.result.err.find(c.says), std::string::npos) << i.result.err;
    EXPECT_NE(i.result.err.find("site.json:1:"), std::string::npos) << i.result.err;
  }
}

TEST(Import, ManyProblemsAreAllReportedInLineOrder) {
  std::string text = BaseText();
  // The slots are edited out of order, 40 then 3 then 20, so messages listed in edit order would
  // fail the test. The 15 characters replaced are exactly "\"DelayTime\": 0,".
  for (const int slot : {40, 3, 20}) {
    const std::size_t at =
        text.find("\"DelayTime\": 0,", text.find("\"slot\": " + std::to_string(slot) + ","));
    text.replace(at, 15, "\"DelayTime\": 300,");
  }
  const Imported i = ImportText(text);
  EXPECT_EQ(i.result.exitCode, 1);
  // All three problems must be reported by one run, in the order of their lines: slot 3 before 20
  // before 40.
  const std::size_t first = i.result.err.find("slot 3 (key 4)");
  const std::size_t second = i.result.err.find("slot 20 (key 21)");
  const std::size_t third = i.result.err.find("slot 40 (key 41)");
  ASSERT_NE(third, std::string::npos) << i.result.err;
  EXPECT_LT(first, second);
  EXPECT_LT(second, third);
}

TEST(Import, UnreadableInputIsRefused) {
  TempDir dir;
  // A missing file and a directory named like an input are both refused as unopenable, and no
  // output file appears.
  std::filesystem::create_directory(dir.file("folder.json"));
  for (const char* name : {"missing.json", "folder.json"}) {
    const CliResult r = RunCli({"import", dir.file(name), "-o", dir.file("out.qfe")});
    EXPECT_EQ(r.exitCode, 1) << name;
    EXPECT_NE(r.err.find("cannot be opened"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.qfe")));
  }
}

TEST(Import, UnwritableOutputIsAFailure) {
  TempDir dir;
  WriteFileBytes(dir.file("site.json"), Bytes(BaseText().begin(), BaseText().end()));
  // The directory "no" does not exist, so the output cannot be created and the run must fail with
  // exit 1.
  const CliResult r = RunCli({"import", dir.file("site.json"), "-o", dir.file("no/site.qfe")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not written"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qf40::cli_test
