// qf40-cli export: the text is stable and reviewable, key names read as text with their raw
// bytes only where needed, refused files export nothing.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/cli_runner.h"
#include "cli/project_fixtures.h"
#include "support/bytes.h"
#include "support/panel_oracle.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
using namespace test_support;
namespace {

struct Exported {
  CliResult result;
  QJsonObject json;
};

// Writes the bytes to a fresh temporary folder and exports without -o, so the JSON comes on
// stdout; output that is not JSON leaves an empty object.
Exported ExportOf(const Bytes& file) {
  TempDir dir;
  WriteFileBytes(dir.file("p.qfe"), file);
  Exported e{RunCli({"export", dir.file("p.qfe")}), {}};
  e.json = QJsonDocument::fromJson(QByteArray::fromStdString(e.result.out)).object();
  return e;
}

QJsonObject Slot(const Exported& e, int slot) {
  return e.json["slots"].toArray()[slot].toObject();
}

// Splits at each newline. Text after the last newline is dropped, so the closing "}" counts only
// if a newline follows it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(Export, DocumentStartsWithTheFileLevelValues) {
  Bytes file = NewProjectFile(2);
  // FileMode 2 must show as written; the other values are the new file's.
  PutUint32(file, kModeOffset, 2);
  const Exported e = ExportOf(file);
  ASSERT_EQ(e.result.exitCode, 0) << e.result.err;
  EXPECT_EQ(e.result.err, "");
  const std::vector<std::string> lines = Lines(e.result.out);
  // The whole opening, character for character: two-space indent, the top-level keys in this
  // order, settings in a fixed order, and slot 0 opening with its number and InUse.
  const std::vector<std::string> head = {
      "{",
      "  \"format\": \"qf40-project\",",
      "  \"version\": 1,",
      "  \"FileMode\": 2,",
      "  \"settings\": {",
      "    \"baud\": 5,",
      "    \"dataBits\": 0,",
      "    \"parity\": -1,",
      "    \"stopBits\": 1,",
      "    \"onValue1\": 0,",
      "    \"offValue\": 0,",
      "    \"onValue2\": 0",
      "  },",
      "  \"slots\": [",
      "    {",
      "      \"slot\": 0,",
      "      \"InUse\": 0,",
  };
  // Checked first, so that the prefix copy below cannot run past the end of lines.
  ASSERT_GE(lines.size(), head.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + long(head.size())), head);
  EXPECT_EQ(lines.back(), "}");
}

TEST(Export, SlotsInOrderOneFieldALine) {
  const Exported e = ExportOf(ProjectWithStoredKeys());
  ASSERT_EQ(e.result.exitCode, 0) << e.result.err;
  const QJsonArray records = e.json["slots"].toArray();
  ASSERT_EQ(records.size(), 64);
  for (int s = 0; s < 64; ++s) EXPECT_EQ(records[s].toObject()["slot"].toInt(-1), s);

  // Every line of a slot holds one field (the key map's groups one a line).
  std::size_t fieldLines = 0;
  for (const std::string& line : Lines(e.result.out)) {
    // Only a line with its quote at column 6 counts. The key map's group lines, indented deeper,
    // do not count, so KeyMap counts once.
    if (line.rfind("      \"", 0) == 0) ++fieldLines;
  }
  std::size_t fields = 0;
  for (const auto& slot : records) fields += std::size_t(slot.toObject().size());
  EXPECT_EQ(fieldLines, fields);

  const QJsonObject key = Slot(e, 0);
  EXPECT_EQ(key["InUse"].toInt(), 1);
  EXPECT_EQ(key["LineSettingsByte"].toString(), "77");
  EXPECT_EQ(key["SendMode"].toInt(), 26);
  EXPECT_EQ(key["TxCount"].toString(), "03");
  EXPECT_TRUE(key["TxData"].toString().startsWith("10 20 30 FF"));
  // TxData's 47 bytes as "XX " pairs without the last space: 140 characters.
  EXPECT_EQ(key["TxData"].toString().size(), 47 * 3 - 1);
  EXPECT_EQ(key["RxData1"].toString(), "41 42 FF FF FF FF FF FF FF FF FF FF FF FF FF");
  EXPECT_EQ(key["RxLink1"].toInt(), 9);
  EXPECT_EQ(key["ScheduleTime"].toInt(), 13);
  EXPECT_EQ(key["LockTime"].toInt(), 4);
  EXPECT_EQ(key["DelayTime"].toInt(), 200);
  // The unnamed bytes 94, 96-98, 100-101 and 103-107 come together as one 11-byte field.
  EXPECT_EQ(key["OlderSchedule"].toString(), "FF FF FF FF FF FF FF FF FF FF FF");
  EXPECT_EQ(key["Byte111"].toInt(), 255);

  const QJsonObject header = Slot(e, 63);
  // Export keeps the ten identity bytes (offsets 9-18) as hex, where dump reads them as text.
  EXPECT_EQ(header["PanelIdentity"].toString(), "4B 56 58 20 43 2D 4D 33 30 35");
  EXPECT_EQ(header["KeyMap"].toArray().size(), 12);
  EXPECT_EQ(header["KeyMap"].toArray()[11].toString(), "AC 2C D4 44");
  EXPECT_EQ(header["KeyName"].toString(), "KVX305");
  EXPECT_FALSE(header.contains("TxData")) << "the header has its own fields";
}

// Two exports of one file must match byte for byte, so nothing that varies from run to run may
// enter the text.
TEST(Export, SameFileSameText) {
  const Bytes file = ProjectWithStoredKeys();
  const Exported first = ExportOf(file);
  const Exported second = ExportOf(file);
  ASSERT_EQ(first.result.exitCode, 0);
  EXPECT_EQ(first.result.out, second.result.out);
}

// One key name: the bytes written, the text expected (nullptr where the text is not checked), and
// whether the raw bytes must also be exported.
struct NameCase {
  const char* name;
  Bytes nameBytes;     // written at the start of key 1's name, the rest zero
  const char* text;    // KeyName
  bool keepsRawBytes;  // KeyNameBytes present
};

// KeyNameBytes is expected only for bytes after the zero terminator, bytes that are not Big5, and
// a cut lead byte; quotes and control characters stay in KeyName alone.
const NameCase kNameCases[] = {
    {"Big5Text", {0xB6, 0x7D, 0xBF, 0x4F}, "開燈", false},
    {"Ascii", {'O', 'K'}, "OK", false},
    {"Empty", {}, "", false},
    {"QuotesAndControls", {'a', '"', '\\', 0x01, 0x7F}, "a\"\\\x01\x7F", false},
    {"BytesAfterTheTerminator", {'O', 'K', 0, 'L', 'a', 'm', 'p'}, "OK", true},
    {"NotBig5", {0xA4, 0x01, 'A'}, nullptr, true},
    {"CutLeadByte", {0xB6, 0x7D, 0xBF}, nullptr, true},
};

class ExportName : public ::testing::TestWithParam<NameCase> {};

TEST_P(ExportName, TextAndRawBytesOnlyWhenNeeded) {
  const NameCase& c = GetParam();
  Bytes file = NewProjectFile(5);
  // Key 1's record starts the file, so its name begins at byte 114.
  for (std::size_t i = 0; i < c.nameBytes.size(); ++i) file[114 + i] = c.nameBytes[i];
  const Exported e = ExportOf(file);
  ASSERT_EQ(e.result.exitCode, 0) << e.result.err;
  const QJsonObject key = Slot(e, 0);
  if (c.text) {
    EXPECT_EQ(key["KeyName"].toString(), QString::fromUtf8(c.text));
  }
  EXPECT_EQ(key.contains("KeyNameBytes"), c.keepsRawBytes);
  if (c.keepsRawBytes) {
    const QString raw = key["KeyNameBytes"].toString();
    // All 100 name bytes, including the terminator and the zeros after it: 100 * 3 - 1 = 299
    // characters.
    EXPECT_EQ(raw.size(), 100 * 3 - 1);
    Bytes expected(100, 0);
    std::copy(c.nameBytes.begin(), c.nameBytes.end(), expected.begin());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      // Byte i sits at character 3 * i as two hex digits.
      EXPECT_EQ(raw.mid(qsizetype(3 * i), 2).toInt(nullptr, 16), expected[i]) << "byte " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Names, ExportName, ::testing::ValuesIn(kNameCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Export, NameWithoutTerminatorKeepsAllHundredBytes) {
  Bytes file = NewProjectFile(5);
  // Letters A to Z repeating, none of them zero, so the name fills all 100 bytes with no
  // terminator.
  for (std::size_t i = 0; i < 100; ++i) file[114 + i] = static_cast<std::uint8_t>('A' + i % 26);
  const Exported e = ExportOf(file);
  ASSERT_EQ(e.result.exitCode, 0);
  // All 100 characters are kept as text, and the raw bytes are kept as well.
  EXPECT_EQ(Slot(e, 0)["KeyName"].toString().size(), 100);
  EXPECT_TRUE(Slot(e, 0).contains("KeyNameBytes"));
}

TEST(Export, RefusedFileExportsNothing) {
  TempDir dir;
  Bytes file = NewProjectFile(2);
  PutText(file, kSignatureOffset, "M306");
  WriteFileBytes(dir.file("bad.qfe"), file);
  WriteFileBytes(dir.file("short.qfe"), Bytes(100, 0));
  // A wrong signature, a 100-byte file and a missing file are all refused the same way.
  for (const char* name : {"bad.qfe", "short.qfe", "missing.qfe"}) {
    SCOPED_TRACE(name);
    const CliResult r = RunCli({"export", dir.file(name), "-o", dir.file("out.json")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("refused"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(dir.file(name)), std::string::npos) << r.err;
    // out.json must not exist after any refusal; it is checked on every pass because the folder is
    // shared.
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.json")));
    EXPECT_EQ(RunCli({"export", dir.file(name)}).out, "") << "nothing on stdout either";
  }
}

TEST(Export, BytesAfterTheProjectAreNotedAndNotKept) {
  TempDir dir;
  Bytes file = ProjectWithStoredKeys();
  const Bytes project = file;
  file.insert(file.end(), {'t', 'a', 'i', 'l'});
  WriteFileBytes(dir.file("long.qfe"), file);
  const CliResult r = RunCli({"export", dir.file("long.qfe"), "-o", dir.file("long.json")});
  EXPECT_EQ(r.exitCode, 0);
  // The note gives the count of extra bytes and the offset where the project ends.
  EXPECT_NE(r.err.find("4 bytes after byte 13732"), std::string::npos) << r.err;
  ASSERT_EQ(RunCli({"import", dir.file("long.json"), "-o", dir.file("back.qfe")}).exitCode, 0);
  // Importing the export gives back the project without the four extra bytes.
  EXPECT_EQ(ReadFileBytes(dir.file("back.qfe")), project);
}

TEST(Export, OutputFileIsReplacedWhole) {
  TempDir dir;
  WriteFileBytes(dir.file("p.qfe"), NewProjectFile(3));
  // The old file has 200000 bytes, more than the export, so a write that kept the old length would
  // leave x's behind.
  WriteFileBytes(dir.file("p.json"), Bytes(200000, 'x'));
  // The -o form after the input and the --output= form before it must both write the same text
  // that export prints.
  for (const auto& args :
       {std::vector<std::string>{"export", dir.file("p.qfe"), "-o", dir.file("p.json")},
        std::vector<std::string>{"export", "--output=" + dir.file("p.json"), dir.file("p.qfe")}}) {
    const CliResult r = RunCli(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Bytes written = ReadFileBytes(dir.file("p.json"));
    EXPECT_EQ(std::string(written.begin(), written.end()),
              RunCli({"export", dir.file("p.qfe")}).out);
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"p.json", "p.qfe"})) << "no temporary left";
}

// "-" is standard output in every spelling of -o; "./-" still names a file.
TEST(Export, DashMeansStandardOutput) {
  TempDir dir;
  WriteFileBytes(dir.file("p.qfe"), NewProjectFile(3));
  const std::string expected = RunCli({"export", dir.file("p.qfe")}).out;
  ASSERT_FALSE(expected.empty());
  // -o -, --output=- and -o- all send the document to stdout.
  for (const auto& args : {std::vector<std::string>{"export", dir.file("p.qfe"), "-o", "-"},
                           std::vector<std::string>{"export", "--output=-", dir.file("p.qfe")},
                           std::vector<std::string>{"export", "-o-", dir.file("p.qfe")}}) {
    SCOPED_TRACE(args[1] + " " + args[2]);
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, expected);
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"p.qfe"})) << "no file named -";
  // A path with the folder in front names a file called -, which is written.
  const std::string dashFile = dir.file("-");
  ASSERT_EQ(RunCli({"export", dir.file("p.qfe"), "-o", dashFile}).exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(dashFile));
}

TEST(Export, UnwritableOutputFolderIsAFailure) {
  TempDir dir;
  WriteFileBytes(dir.file("p.qfe"), NewProjectFile(3));
  // Missing folders in the output path are not created, and the export fails with exit 1.
  const CliResult r = RunCli({"export", dir.file("p.qfe"), "-o", dir.file("no/such/p.json")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("not written"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qf40::cli_test
