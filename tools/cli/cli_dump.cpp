// qf40-cli dump: every record of a project file with its fields decoded, as JSON.
#include <QCommandLineParser>
#include <cstdio>
#include <string>

#include "cli_text.h"
#include "commands.h"
#include "hex_bytes.h"
#include "json_writer.h"
#include "model/layouts.h"
#include "model/project_document.h"
#include "project_json.h"
#include "record_json.h"

namespace qf40::cli {
const CommandUsage kDumpUsage{"dump", "--json FILE\n", "",
                              "every record of FILE with its fields, as JSON\n"};

namespace {

constexpr const char* kDumpHelp =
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
    "Each slot: slot, then the fields of the record under the names, in the order and form\n"
    "  'qf40-cli export' writes them (numbers for number cells, upper-case hex for hex\n"
    "  cells, KeyName as text with KeyNameBytes where the text does not give the bytes\n"
    "  back), then kind (\"key\" with key = slot + 1, or \"PanelHeader\" for slot 63) and\n"
    "  decoded: what the coded bytes select - LineSettingsByte {value, baud, parity,\n"
    "  dataBits, stopBits with their list items}, RelayCode, SendMode and OptionCode; slot\n"
    "  63 adds PanelIdentity, ModelByte, MakerPrefix, KeyMapGroups and Layout.\n"
    "Numbers are the stored byte values (255 is an empty number cell); hex is upper-case,\n"
    "bytes separated by blanks (FF is an empty hex cell).\n"
    "\n"
    "Options:\n"
    "  --json       write JSON (required)\n"
    "  -h, --help   show this help\n"
    "\n"
    "Exit status: 0 accepted, 1 refused (the reason also goes to stderr), 2 usage error.\n";

// Writes the top-level keys in a fixed order, adding refusal and reason only for a refused file.
// FileMode and signature become null when ModeWordRead or SignatureRead says the file ended before
// them. All kSlotCount slots are written even for a refused file, from whatever the table holds
// after the load.
std::string DumpJson(const QString& file, const LoadedProject& loaded) {
  json::Writer out;
  out.BeginObject();
  out.String("file", file.toStdString());
  out.String("verdict", loaded.accepted() ? "accepted" : "refused");
  if (!loaded.accepted()) {
    out.String("refusal", VerdictWord(loaded.verdict).toStdString());
    out.String("reason", DescribeVerdict(loaded));
  }
  out.Number("bytesRead", static_cast<std::int64_t>(loaded.bytesRead));
  WriteSettings(out, loaded.settings);
  if (ModeWordRead(loaded)) {
    out.BeginObject("FileMode");
    out.Number("value", loaded.fileMode);
    // value keeps the raw mode word, and advanced says whether KindOfModeWord classifies it as
    // ProjectKind::Advanced.
    out.Bool("advanced", KindOfModeWord(loaded.fileMode) == ProjectKind::Advanced);
    out.EndObject();
  } else {
    out.Null("FileMode");
  }
  if (SignatureRead(loaded)) {
    out.BeginObject("signature");
    // The signature is given twice: as PrintableBytes text, and as hex of every byte.
    out.String("text", PrintableBytes(loaded.signature).toStdString());
    out.String("hex", HexText(loaded.signature));
    out.EndObject();
  } else {
    out.Null("signature");
  }
  // The layout is recognised from the header record alone as it stands after the load, so for a
  // refused file it is the table's record that is tested.
  WriteLayout(out, "layout", RecognizeLayout(loaded.table.record(kHeaderSlot)));
  out.BeginArray("slots");
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const ConstRecordView record = loaded.table.record(slot);
    out.BeginObject();
    WriteSlotFields(out, slot, record);
    // The header slot gets kind PanelHeader and no key number; any other slot N is key N + 1, so
    // slot 0 is key 1.
    out.String("kind", slot == kHeaderSlot ? "PanelHeader" : "key");
    if (slot != kHeaderSlot) out.Number("key", slot + 1);
    WriteSlotMeanings(out, record, slot);
    out.EndObject();
  }
  out.EndArray();
  out.EndObject();
  return out.Finish();
}

}  // namespace

int RunDump(const CommandLine& line) {
  QCommandLineParser parser;
  const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Write JSON."));
  // The --json option is added before ParseCommand so that the parser accepts it; exactly one file
  // must follow.
  parser.addOption(jsonOption);
  if (auto done = ParseCommand(parser, line, kDumpUsage, kDumpHelp, 1)) return *done;
  // Without --json the command ends with a usage error and exit 2 instead of choosing another
  // form.
  if (!parser.isSet(jsonOption)) {
    return UsageError(QStringLiteral("dump: only JSON output exists; add --json"), kDumpUsage);
  }
  const QString file = parser.positionalArguments().first();
  const std::string path = ArgumentBytes(file);

  // The dump goes to stdout even for a refused file, so a caller gets the JSON of what was read
  // and also, on stderr, the refusal with exit 1.
  const LoadedProject loaded = LoadProjectFile(path);
  const std::string json = DumpJson(file, loaded);
  // The JSON is written as raw bytes, not through PrintOut's QString conversion.
  std::fwrite(json.data(), 1, json.size(), stdout);
  if (loaded.accepted()) return kExitOk;
  PrintError(QStringLiteral("%1: %2").arg(file, RefusalText(loaded)));
  return kExitFailed;
}

}  // namespace qf40::cli
