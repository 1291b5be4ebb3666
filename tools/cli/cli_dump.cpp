// qf40-cli dump: every record of a project file with its fields decoded, as JSON.
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <cstdio>

#include "cli_text.h"
#include "commands.h"
#include "model/layouts.h"
#include "model/project_document.h"
#include "record_json.h"

namespace qf40::cli {
namespace {

constexpr const char* kUsage = "Usage: qf40-cli dump --json FILE\n";

constexpr const char* kHelp =
    "Usage: qf40-cli dump --json FILE\n"
    "Writes FILE as the editor reads it, as one JSON object on stdout. JSON is the only form:\n"
    "without --json the command stops with a usage error.\n"
    "\n"
    "Top level:\n"
    "  file, verdict (\"accepted\" | \"refused\"), refusal (\"cannot-open\" | \"too-short\" |\n"
    "  \"wrong-signature\") and reason for a refused file, bytesRead,\n"
    "  settings: baud, dataBits, parity, stopBits (each {item, caption}; item -1 is no\n"
    "  selection), onValue1, offValue, onValue2 - null when the file is too short for them,\n"
    "  FileMode: {value, advanced} and signature: {text, hex} - null when not in the file,\n"
    "  layout: the layout recognised from slot 63 ({number, model, keyCount, name}) or null,\n"
    "  slots: the 64 records as the editor holds them after the load (a refused file leaves\n"
    "  them all FF).\n"
    "Each slot: slot, kind (\"key\" with key = slot + 1, or \"PanelHeader\" for slot 63),\n"
    "  InUse, OnValue1, SlotIndex, LineSettingsByte {value, hex, baud, parity, dataBits,\n"
    "  stopBits with their list items}, RelayCode, SendMode and OptionCode {value and what\n"
    "  it selects}, ReadStep, DataBytes {hex: all 100 bytes; for keys also TxCount, TxData,\n"
    "  RxCount1, RxData1, HiddenTime, RxLink1, RxCount2, RxData2, HiddenKey, RxLink2,\n"
    "  ScheduleTime, ScheduleLink, DelayLink, LockTime, DelayTime}, OnValue1Copy,\n"
    "  OffValueCopy, OnValue2Copy (bytes 108-110), Byte111, OffValue, OnValue2,\n"
    "  KeyName {text decoded from code page 950, hex of all 100 bytes}.\n"
    "  Slot 63 adds PanelHeader {IdentityLength, PanelIdentity, ModelByte, MakerPrefix,\n"
    "  KeyMap (12 groups), KeyMapGroups, Layout, Parameters}.\n"
    "Numbers are the stored byte values (255 is an empty cell); hex is upper-case, bytes\n"
    "separated by blanks.\n"
    "\n"
    "Options:\n"
    "  --json       write JSON (required)\n"
    "  -h, --help   show this help\n"
    "\n"
    "Exit status: 0 accepted, 1 refused (the reason also goes to stderr), 2 usage error.\n";

QJsonObject DumpJson(const QString& file, const LoadedProject& loaded) {
  QJsonObject json{
      {"file", file},
      {"verdict", loaded.accepted() ? QStringLiteral("accepted") : QStringLiteral("refused")}};
  if (!loaded.accepted()) {
    json.insert("refusal", VerdictWord(loaded.verdict));
    json.insert("reason", QString::fromStdString(DescribeVerdict(loaded)));
  }
  json.insert("bytesRead", static_cast<qint64>(loaded.bytesRead));
  json.insert("settings", SettingsJson(loaded.settings));
  json.insert("FileMode",
              ModeWordRead(loaded)
                  ? QJsonValue(QJsonObject{
                        {"value", qint64{loaded.fileMode}},
                        {"advanced", KindOfModeWord(loaded.fileMode) == ProjectKind::Advanced}})
                  : QJsonValue::Null);
  json.insert("signature", SignatureRead(loaded)
                               ? QJsonValue(QJsonObject{{"text", PrintableBytes(loaded.signature)},
                                                        {"hex", HexBytes(loaded.signature)}})
                               : QJsonValue::Null);
  json.insert("layout", LayoutJson(RecognizeLayout(loaded.table.record(kHeaderSlot))));
  QJsonArray records;
  for (int slot = 0; slot < kSlotCount; ++slot) records.append(SlotJson(loaded.table, slot));
  json.insert("slots", records);
  return json;
}

}  // namespace

int RunDump(const CommandLine& line) {
  QCommandLineParser parser;
  const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Write JSON."));
  parser.addOption(jsonOption);
  if (auto done = ParseCommand(parser, line, kUsage, kHelp, 1)) return *done;
  if (!parser.isSet(jsonOption)) {
    return UsageError(QStringLiteral("dump: only JSON output exists; add --json"), kUsage);
  }
  const QString file = parser.positionalArguments().first();
  const std::optional<std::string> path = FileArgument(line, file);
  if (!path) {
    return UsageError(UnclearFileName("dump", file), kUsage);
  }

  const LoadedProject loaded = LoadProjectFile(*path);
  const QByteArray json = QJsonDocument(DumpJson(file, loaded)).toJson(QJsonDocument::Indented);
  std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
  if (loaded.accepted()) return kExitOk;
  PrintError(QStringLiteral("%1: %2").arg(file, RefusalText(loaded)));
  return kExitFailed;
}

}  // namespace qf40::cli
