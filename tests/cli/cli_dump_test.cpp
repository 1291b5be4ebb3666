// qf40-cli dump --json: the document parses and carries every field by its record-table name.
#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cli/cli_runner.h"
#include "support/panel_oracle.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
namespace {

using namespace test_support;

// What one dump run yields: the exit code and the top-level JSON object from stdout.
struct Dump {
  int exitCode;
  QJsonObject json;
};

// Runs dump --json on the bytes in a fresh temporary folder and parses stdout. A parse failure is
// reported, but the test goes on with an empty object.
Dump DumpOf(const Bytes& file) {
  TempDir dir;
  const std::string path = dir.file("p.qfe");
  WriteFileBytes(path, file);
  const CliResult r = RunCli({"dump", "--json", path});
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  return {r.exitCode, doc.object()};
}

// toString yields an empty string for a non-string value, so a field emitted as a number fails a
// text comparison.
QString Str(const QJsonValue& v) {
  return v.toString();
}

// Key 1 as a store with typed cells leaves it.
Bytes ProjectWithStoredKey() {
  Bytes file = NewProjectFile(5);
  const std::size_t k = RecordOffset(0);
  // InUse 1, OnValue1 7, SlotIndex 0, LineSettingsByte 0x77, RelayCode 5, SendMode 26, OptionCode
  // 3, ReadStep 10, in record order.
  const std::uint8_t head[] = {1, 7, 0, 0x77, 5, 26, 3, 10};
  for (std::size_t i = 0; i < 8; ++i) file[k + i] = head[i];
  file[k + 8] = 3;  // TxCount
  // Only three of TxData's bytes are set; the rest keep what the new file holds, which the dump
  // shows as FF.
  file[k + 9] = 0x10, file[k + 10] = 0x20, file[k + 11] = 0x30;
  file[k + 56] = 2;  // RxCount1
  file[k + 57] = 0x41, file[k + 58] = 0x42;
  file[k + 73] = 9;     // RxLink1
  file[k + 92] = 13;    // ScheduleTime
  file[k + 99] = 4;     // LockTime
  file[k + 102] = 200;  // DelayTime
  // Bytes 108-113: the copies 7, 8 and 9, Byte111 as 0xFF, then OffValue 8 and OnValue2 9.
  file[k + 108] = 7, file[k + 109] = 8, file[k + 110] = 9, file[k + 111] = 0xFF;
  file[k + 112] = 8, file[k + 113] = 9;
  // The appended zero ends the name after its four bytes.
  PutText(file, k + 114, std::string("\xB6\x7D\xBF\x4F") + '\0');
  return file;
}

TEST(Dump, KeyRecordFieldsAreDecoded) {
  const Dump d = DumpOf(ProjectWithStoredKey());
  ASSERT_EQ(d.exitCode, 0);
  const QJsonArray records = d.json["slots"].toArray();
  ASSERT_EQ(records.size(), 64);
  const QJsonObject key = records[0].toObject();
  EXPECT_EQ(key["slot"].toInt(), 0);
  EXPECT_EQ(Str(key["kind"]), "key");
  EXPECT_EQ(key["key"].toInt(), 1);
  EXPECT_EQ(key["InUse"].toInt(), 1);
  EXPECT_EQ(key["OnValue1"].toInt(), 7);
  EXPECT_EQ(key["SlotIndex"].toInt(), 0);
  EXPECT_EQ(Str(key["LineSettingsByte"]), "77");
  EXPECT_EQ(key["RelayCode"].toInt(), 5);
  EXPECT_EQ(key["SendMode"].toInt(), 26);
  EXPECT_EQ(key["OptionCode"].toInt(), 3);
  EXPECT_EQ(key["ReadStep"].toInt(), 10);

  // Hex cells as hex, number cells as numbers, as the editor shows them.
  EXPECT_EQ(Str(key["TxCount"]), "03");
  // TxData covers offsets 9-55, which is 47 bytes, each shown as two hex digits with a space
  // between: 47 * 3 - 1 = 140 characters.
  EXPECT_EQ(Str(key["TxData"]).left(11), "10 20 30 FF");
  EXPECT_EQ(Str(key["TxData"]).size(), 47 * 3 - 1);
  EXPECT_EQ(Str(key["RxCount1"]), "02");
  EXPECT_EQ(Str(key["RxData1"]).left(8), "41 42 FF");
  EXPECT_EQ(key["RxLink1"].toInt(), 9);
  // RxCount2 was never set, so it shows the new file's FF.
  EXPECT_EQ(Str(key["RxCount2"]), "FF");
  EXPECT_EQ(key["ScheduleTime"].toInt(), 13);
  EXPECT_EQ(key["LockTime"].toInt(), 4);
  EXPECT_EQ(key["DelayTime"].toInt(), 200);

  EXPECT_EQ(key["OnValue1Copy"].toInt(), 7);
  EXPECT_EQ(key["OffValueCopy"].toInt(), 8);
  EXPECT_EQ(key["OnValue2Copy"].toInt(), 9);
  EXPECT_EQ(key["Byte111"].toInt(), 255);
  EXPECT_EQ(key["OffValue"].toInt(), 8);
  EXPECT_EQ(key["OnValue2"].toInt(), 9);
  EXPECT_EQ(Str(key["KeyName"]), "開燈");

  // Beside the raw cells, decoded gives readings of the coded bytes; the line settings byte 0x77
  // is read as baud, parity, data bits and stop bits.
  const QJsonObject decoded = key["decoded"].toObject();
  const QJsonObject line = decoded["LineSettingsByte"].toObject();
  EXPECT_EQ(line["value"].toInt(), 0x77);
  EXPECT_EQ(Str(line["baud"]), "19200");
  EXPECT_EQ(Str(line["parity"]), "偶數 (Even)");
  EXPECT_EQ(Str(line["dataBits"]), "7 bits");
  EXPECT_EQ(Str(line["stopBits"]), "2 bits");
  EXPECT_EQ(Str(decoded["RelayCode"]), "一 ON 二 OFF");
  EXPECT_EQ(Str(decoded["SendMode"].toObject()["item"]), "125ms連續碼");
  EXPECT_EQ(Str(decoded["OptionCode"].toObject()["box"]), "CheckBox1");
}

// Dump and export name record bytes from one table: every field export writes for a slot,
// dump writes with the same value and in the same order, ahead of what only dump adds.
TEST(Dump, SlotFieldsAreExportsFieldsInExportsOrder) {
  TempDir dir;
  const std::string path = dir.file("p.qfe");
  WriteFileBytes(path, ProjectWithStoredKey());
  const CliResult dumped = RunCli({"dump", "--json", path});
  const CliResult exported = RunCli({"export", path});
  ASSERT_EQ(dumped.exitCode, 0) << dumped.err;
  ASSERT_EQ(exported.exitCode, 0) << exported.err;
  const QJsonArray dumpSlots =
      QJsonDocument::fromJson(QByteArray::fromStdString(dumped.out)).object()["slots"].toArray();
  const QJsonArray exportSlots =
      QJsonDocument::fromJson(QByteArray::fromStdString(exported.out)).object()["slots"].toArray();
  ASSERT_EQ(dumpSlots.size(), 64);
  ASSERT_EQ(exportSlots.size(), 64);
  // Slot 0 holds the stored key, slot 1 is left as the new file has it, and slot 63 is the header.
  for (const int slot : {0, 1, 63}) {
    SCOPED_TRACE(slot);
    const QJsonObject dump = dumpSlots[slot].toObject();
    const QJsonObject fromExport = exportSlots[slot].toObject();
    // Each field that export writes must appear in dump with an equal value; fields found only in
    // dump are not checked here.
    for (auto it = fromExport.begin(); it != fromExport.end(); ++it) {
      EXPECT_EQ(dump[it.key()], it.value()) << it.key().toStdString();
    }
  }
  // The order: the text of export's slot 0, line by line, opens dump's slot 0.
  const auto SlotText = [](const std::string& text) {
    // Cuts a document from slot 0's number line up to slot 1's, so both outputs must contain both
    // markers.
    const std::size_t start = text.find("\"slot\": 0,");
    return text.substr(start, text.find("\"slot\": 1,") - start);
  };
  const std::string exportSlot = SlotText(exported.out);
  // The last "\n    }" in slot 0's text is that slot's closing brace, so exportFields holds every
  // field line of slot 0. Dump's slot must begin with exactly those lines, in the same order and
  // with the same indentation.
  const std::string exportFields = exportSlot.substr(0, exportSlot.rfind("\n    }"));
  const std::string dumpSlot = SlotText(dumped.out);
  EXPECT_EQ(dumpSlot.substr(0, exportFields.size()), exportFields);
}

TEST(Dump, FileLevelValuesAndPanelHeader) {
  Bytes file = NewProjectFile(11);
  PutUint32(file, kModeOffset, 1);
  const Dump d = DumpOf(file);
  ASSERT_EQ(d.exitCode, 0);
  EXPECT_EQ(Str(d.json["verdict"]), "accepted");
  // FileMode 1, written as a 32-bit word, is shown with its value and flagged as advanced.
  EXPECT_EQ(d.json["FileMode"].toObject()["value"].toInt(), 1);
  EXPECT_TRUE(d.json["FileMode"].toObject()["advanced"].toBool());
  EXPECT_EQ(Str(d.json["signature"].toObject()["text"]), "M305");
  EXPECT_EQ(Str(d.json["signature"].toObject()["hex"]), "4D 33 30 35");
  EXPECT_EQ(d.json["layout"].toObject()["number"].toInt(), 11);

  const QJsonObject settings = d.json["settings"].toObject();
  // Each setting comes as its stored item index plus a caption; parity's item -1 has no caption,
  // hence null. toInt(-1) makes a missing field fail instead of reading as 0.
  EXPECT_EQ(settings["baud"].toObject()["item"].toInt(), 5);
  EXPECT_EQ(Str(settings["baud"].toObject()["caption"]), "9600");
  EXPECT_EQ(settings["dataBits"].toObject()["item"].toInt(), 0);
  EXPECT_EQ(settings["parity"].toObject()["item"].toInt(), -1);
  EXPECT_TRUE(settings["parity"].toObject()["caption"].isNull());
  EXPECT_EQ(Str(settings["stopBits"].toObject()["caption"]), "1 bit");
  EXPECT_EQ(settings["onValue1"].toInt(-1), 0);
  EXPECT_EQ(settings["offValue"].toInt(-1), 0);
  EXPECT_EQ(settings["onValue2"].toInt(-1), 0);

  const QJsonObject slot63 = d.json["slots"].toArray()[63].toObject();
  EXPECT_EQ(Str(slot63["kind"]), "PanelHeader");
  EXPECT_EQ(Str(slot63["KeyName"]), "KVX305");
  EXPECT_EQ(slot63["ModelByte"].toInt(), 1);
  const QJsonObject header = slot63["decoded"].toObject();
  EXPECT_EQ(Str(header["PanelIdentity"]), "KVX C-M305");
  EXPECT_EQ(Str(header["ModelByte"]), "M705");
  // Layout 11 counts eight of the twelve stored key map groups; map[8], the first group past them,
  // reads all FF.
  EXPECT_EQ(header["KeyMapGroups"].toInt(), 8);
  EXPECT_EQ(header["Layout"].toObject()["number"].toInt(), 11);
  const QJsonArray map = slot63["KeyMap"].toArray();
  ASSERT_EQ(map.size(), 12);
  EXPECT_EQ(Str(map[0]), "2C BC 74 D4");
  EXPECT_EQ(Str(map[8]), "FF FF FF FF");
}

// Cut at the signature offset, the file is refused. Dump still writes a whole JSON document with
// exit 1, a null signature and layout, and 64 slots of FF.
TEST(Dump, RefusedFileIsStillValidJson) {
  Bytes file = NewProjectFile(5);
  file.resize(kSignatureOffset);
  const Dump d = DumpOf(file);
  EXPECT_EQ(d.exitCode, 1);
  EXPECT_EQ(Str(d.json["verdict"]), "refused");
  EXPECT_EQ(Str(d.json["refusal"]), "too-short");
  EXPECT_EQ(d.json["bytesRead"].toInt(), int(kSignatureOffset));
  EXPECT_TRUE(d.json["signature"].isNull());
  EXPECT_EQ(d.json["FileMode"].toObject()["value"].toInt(-1), 0);
  EXPECT_TRUE(d.json["layout"].isNull());
  const QJsonArray records = d.json["slots"].toArray();
  ASSERT_EQ(records.size(), 64);
  EXPECT_EQ(records[0].toObject()["InUse"].toInt(), 255) << "a refused load leaves all FF";

  // With no bytes at all, even settings and FileMode come out null, unlike the cut file, where
  // FileMode reads 0.
  const Dump empty = DumpOf({});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_TRUE(empty.json["settings"].isNull());
  EXPECT_TRUE(empty.json["FileMode"].isNull());
}

}  // namespace
}  // namespace qf40::cli_test
