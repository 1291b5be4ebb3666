// qf40-cli export: a project file as stable, reviewable JSON text.
#include <QCommandLineParser>
#include <cstdio>
#include <filesystem>

#include "cli_text.h"
#include "commands.h"
#include "project_json.h"
#include "project_source.h"

namespace qf40::cli {
// Turns a project file into JSON text. RunExport reads the command line, then loads the file
// through LoadProjectFile and stops with status 1 if the editor would refuse it. It notes any
// bytes past the part the editor reads, then turns the loaded project into text with
// ExportProjectJson. The text goes either to stdout or, through SaveFileReplacing, to the file
// named by -o. Only the error and note lines go to stderr, so stdout carries the JSON and nothing
// else.
const CommandUsage kExportUsage{"export", "FILE.qfe [-o OUT.json]\n", "",
                                "the project as stable JSON text for version control\n"};

namespace {

constexpr const char* kExportHelp =
    "Writes the project in FILE.qfe as JSON text that can be kept in version control and\n"
    "reviewed. The same file always gives the same text, and 'qf40-cli import' turns the text\n"
    "back into the same file, byte for byte.\n"
    "\n"
    "The text: \"format\": \"qf40-project\", \"version\": 1, FileMode (the mode word),\n"
    "settings (baud, dataBits, parity, stopBits, onValue1, offValue, onValue2: the seven\n"
    "numbers of the file's settings block), and slots: the 64 records in slot order, one\n"
    "field a line. Keys (slots 0 to 62) have InUse, OnValue1, SlotIndex, LineSettingsByte,\n"
    "RelayCode, SendMode, OptionCode, ReadStep, then the data cells TxCount, TxData (47\n"
    "bytes), RxCount1, RxData1, HiddenTime, RxLink1, RxCount2, RxData2, HiddenKey, RxLink2,\n"
    "ScheduleTime, ScheduleLink, DelayLink, LockTime, DelayTime, OlderSchedule (the hidden\n"
    "cells 86, 88-90, 92-93, 95-99), then OnValue1Copy, OffValueCopy, OnValue2Copy,\n"
    "Byte111, OffValue, OnValue2 and KeyName. Slot 63, the panel header, has\n"
    "IdentityLength, PanelIdentity, ModelByte, MakerPrefix, KeyMap (12 groups) and\n"
    "Parameters in place of the data cells.\n"
    "Hex cells and byte strings are hex text (\"0A 1B FF\"); decimal cells and codes are\n"
    "numbers 0 to 255 (255 is an empty cell). KeyName is the name decoded from code page\n"
    "950 (Big5); KeyNameBytes, all 100 name bytes in hex, is added wherever the text alone\n"
    "would not give those bytes back (bytes after the terminator, bytes that are not Big5).\n"
    "\n"
    "Only the 13732 bytes the editor reads are exported: bytes after them in a longer file\n"
    "are ignored by the editor and not kept (a note on stderr says so).\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT.json   write the text to OUT.json (replaced safely: a temporary file\n"
    "                          renamed into place) instead of stdout; -o - is stdout\n"
    "  -h, --help              show this help\n"
    "\n"
    "Exit status: 0 written, 1 FILE refused by the editor or OUT not written (the reason goes\n"
    "to stderr), 2 usage error.\n";

}  // namespace

int RunExport(const CommandLine& line) {
  QCommandLineParser parser;
  const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                        QStringLiteral("Write to OUT.json."),
                                        QStringLiteral("OUT.json"));
  parser.addOption(outputOption);
  // ParseCommand returns a value only when the command is already finished, for help or a usage
  // error, and that value is the exit status; first() on the next line needs the list to be
  // non-empty, so it depends on the positional count of 1 passed here.
  if (auto done = ParseCommand(parser, line, kExportUsage, kExportHelp, 1)) return *done;
  const QString file = parser.positionalArguments().first();
  const std::string path = ArgumentBytes(file);
  std::optional<std::string> outPath;
  const QString out = parser.value(outputOption);
  if (parser.isSet(outputOption)) {
    outPath = ArgumentBytes(out);
    // An empty argument such as -o '' reaches this check; "-" is not empty and means stdout.
    if (outPath->empty())
      return UsageError(QStringLiteral("export: -o names no file"), kExportUsage);
    // Set only when -o is given; without -o the text goes to stdout and this flag is left as it
    // was.
    line.resultInFile = !IsStandardOutput(*outPath);
  }

  const LoadedProject loaded = LoadProjectFile(path);
  if (!loaded.accepted()) {
    PrintError(QStringLiteral("%1: %2; nothing exported").arg(file, RefusalText(loaded)));
    return kExitFailed;
  }
  std::error_code sizeError;
  // If the size cannot be read, sizeError is set and the note is skipped; the export itself goes
  // on.
  const auto size = std::filesystem::file_size(path, sizeError);
  // With the 13732-byte size the message names, a 13800-byte file reports that 68 bytes are not
  // exported; a file of exactly that size gets no note.
  if (!sizeError && size > kProjectFileSize) {
    PrintError(QStringLiteral("%1: note: the %2 bytes after byte 13732 are ignored by the editor "
                              "and not exported")
                   .arg(file)
                   .arg(size - kProjectFileSize));
  }

  const std::string text = ExportProjectJson(ProjectOf(loaded));
  // This covers both no -o at all and -o -; no confirmation line is written, so the output can be
  // piped straight into a file or another tool.
  if (!outPath || IsStandardOutput(*outPath)) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return kExitOk;
  }
  // A span over the string's own characters, read as bytes, with no copy made; text must stay
  // alive until SaveFileReplacing returns.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  // SaveFileReplacing gives back a reason only on failure; an empty optional means the file was
  // written.
  if (const auto failure = SaveFileReplacing(*outPath, bytes)) {
    PrintError(QStringLiteral("%1: not written: %2").arg(out, QString::fromStdString(*failure)));
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace qf40::cli
