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

struct Dump {
  int exitCode;
  QJsonObject json;
};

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

QString Str(const QJsonValue& v) {
  return v.toString();
}

// Key 1 as a store with typed cells leaves it.
Bytes ProjectWithStoredKey() {
  Bytes file = NewProjectFile(5);
  const std::size_t k = RecordOffset(0);
  const std::uint8_t head[] = {1, 7, 0, 0x77, 5, 26, 3, 10};
  for (std::size_t i = 0; i < 8; ++i) file[k + i] = head[i];
  file[k + 8] = 3;  // TxCount
  file[k + 9] = 0x10, file[k + 10] = 0x20, file[k + 11] = 0x30;
  file[k + 56] = 2;  // RxCount1
  file[k + 57] = 0x41, file[k + 58] = 0x42;
  file[k + 73] = 9;     // RxLink1
  file[k + 92] = 13;    // ScheduleTime
  file[k + 99] = 4;     // LockTime
  file[k + 102] = 200;  // DelayTime
  file[k + 108] = 7, file[k + 109] = 8, file[k + 110] = 9, file[k + 111] = 0xFF;
  file[k + 112] = 8, file[k + 113] = 9;
  PutText(file, k + 114, std::string("\xB6\x7D\xBF\x4F") + '\0');
  return file;
}

TEST(Dump, KeyRecordFieldsAreDecoded) {
  const Dump d = DumpOf(ProjectWithStoredKey());
  ASSERT_EQ(d.exitCode, 0);
  const QJsonArray records = d.json["slots"].toArray();
  ASSERT_EQ(records.size(), 64);
  const QJsonObject key = records[0].toObject();

  EXPECT_EQ(Str(key["kind"]), "key");
  EXPECT_EQ(key["key"].toInt(), 1);
  EXPECT_EQ(key["InUse"].toInt(), 1);
  EXPECT_EQ(key["OnValue1"].toInt(), 7);
  EXPECT_EQ(key["SlotIndex"].toInt(), 0);
  const QJsonObject line = key["LineSettingsByte"].toObject();
  EXPECT_EQ(line["value"].toInt(), 0x77);
  EXPECT_EQ(Str(line["baud"]), "19200");
  EXPECT_EQ(Str(line["parity"]), "偶數 (Even)");
  EXPECT_EQ(Str(line["dataBits"]), "7 bits");
  EXPECT_EQ(Str(line["stopBits"]), "2 bits");
  EXPECT_EQ(Str(key["RelayCode"].toObject()["item"]), "一 ON 二 OFF");
  EXPECT_EQ(Str(key["SendMode"].toObject()["item"]), "125ms連續碼");
  EXPECT_EQ(key["OptionCode"].toObject()["value"].toInt(), 3);
  EXPECT_EQ(Str(key["OptionCode"].toObject()["box"]), "CheckBox1");
  EXPECT_EQ(key["ReadStep"].toInt(), 10);

  const QJsonObject data = key["DataBytes"].toObject();
  EXPECT_TRUE(Str(data["hex"]).startsWith("03 10 20 30 FF"));
  EXPECT_EQ(Str(data["hex"]).size(), 100 * 3 - 1);
  EXPECT_EQ(data["TxCount"].toInt(), 3);
  EXPECT_EQ(Str(data["TxData"]).left(11), "10 20 30 FF");
  EXPECT_EQ(Str(data["TxData"]).size(), 47 * 3 - 1);
  EXPECT_EQ(data["RxCount1"].toInt(), 2);
  EXPECT_EQ(Str(data["RxData1"]).left(8), "41 42 FF");
  EXPECT_EQ(data["RxLink1"].toInt(), 9);
  EXPECT_EQ(data["RxCount2"].toInt(), 255);
  EXPECT_EQ(data["ScheduleTime"].toInt(), 13);
  EXPECT_EQ(data["LockTime"].toInt(), 4);
  EXPECT_EQ(data["DelayTime"].toInt(), 200);

  EXPECT_EQ(key["OnValue1Copy"].toInt(), 7);
  EXPECT_EQ(key["OffValueCopy"].toInt(), 8);
  EXPECT_EQ(key["OnValue2Copy"].toInt(), 9);
  EXPECT_EQ(key["Byte111"].toInt(), 255);
  EXPECT_EQ(key["OffValue"].toInt(), 8);
  EXPECT_EQ(key["OnValue2"].toInt(), 9);
  EXPECT_EQ(Str(key["KeyName"].toObject()["text"]), "開燈");
  EXPECT_TRUE(Str(key["KeyName"].toObject()["hex"]).startsWith("B6 7D BF 4F 00"));
}

TEST(Dump, FileLevelValuesAndPanelHeader) {
  Bytes file = NewProjectFile(11);
  PutUint32(file, kModeOffset, 1);
  const Dump d = DumpOf(file);
  ASSERT_EQ(d.exitCode, 0);
  EXPECT_EQ(Str(d.json["verdict"]), "accepted");
  EXPECT_EQ(d.json["FileMode"].toObject()["value"].toInt(), 1);
  EXPECT_TRUE(d.json["FileMode"].toObject()["advanced"].toBool());
  EXPECT_EQ(Str(d.json["signature"].toObject()["text"]), "M305");
  EXPECT_EQ(Str(d.json["signature"].toObject()["hex"]), "4D 33 30 35");
  EXPECT_EQ(d.json["layout"].toObject()["number"].toInt(), 11);

  const QJsonObject settings = d.json["settings"].toObject();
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
  EXPECT_EQ(Str(slot63["KeyName"].toObject()["text"]), "KVX305");
  const QJsonObject header = slot63["PanelHeader"].toObject();
  EXPECT_EQ(Str(header["PanelIdentity"].toObject()["text"]), "KVX C-M305");
  EXPECT_EQ(header["ModelByte"].toObject()["value"].toInt(), 1);
  EXPECT_EQ(Str(header["ModelByte"].toObject()["model"]), "M705");
  EXPECT_EQ(header["KeyMapGroups"].toInt(), 8);
  const QJsonArray map = header["KeyMap"].toArray();
  ASSERT_EQ(map.size(), 12);
  EXPECT_EQ(Str(map[0]), "2C BC 74 D4");
  EXPECT_EQ(Str(map[8]), "FF FF FF FF");
}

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

  const Dump empty = DumpOf({});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_TRUE(empty.json["settings"].isNull());
  EXPECT_TRUE(empty.json["FileMode"].isNull());
}

}  // namespace
}  // namespace qf40::cli_test
