// qf40-cli sheet: the project as a key sheet in PDF, drawn offscreen without a display.
#include <QCommandLineParser>
#include <QDateTime>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTimeZone>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "commands.h"
#include "model/line_settings.h"
#include "model/project_document.h"
#include "project_source.h"
#include "sheet/KeySheet.h"
#include "sheet/KeySheetPages.h"

namespace qf40::cli {
// Produces a project's key sheet as a PDF. RunSheet checks -o and --paper and loads FILE through
// LoadProjectSource, which reads either a project file or its JSON text. Only after a successful
// load does it start an offscreen QGuiApplication, which Qt needs before it can draw text. It then
// rebuilds the document the editor would hold with DocumentOf and draws the sheet with
// MakeKeySheet and KeySheetPdf. The PDF goes to stdout or, through SaveFileReplacing, to the named
// file.
const CommandUsage kSheetUsage{"sheet", "FILE -o OUT.pdf [--all-keys] [--paper a4|letter]\n", "",
                               "the key sheet of a project (.qfe or .json) as a PDF to print\n"
                               "and hand over; '-o -' writes it to stdout\n"};

namespace {

constexpr const char* kSheetHelp =
    "Writes the key sheet of the project in FILE (.qfe, or its JSON text when the name ends\n"
    "in .json) as a PDF: a header with the file, the panel, the transmission settings, the\n"
    "three global values, the date and the version; the keypad as it looks; and a table of\n"
    "the keys in use with what each sends, the reply it expects, its relay action, sending\n"
    "mode, schedule, delay and its own line settings where they differ from the project's.\n"
    "It is the sheet the editor's \"檔案 > 匯出按鍵表 (PDF)...\" writes. No display is needed.\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT.pdf    write the PDF to OUT.pdf (replaced safely: a temporary file\n"
    "                          renamed into place); '-o -' writes it to stdout\n"
    "  --all-keys              a row for every key 1 to 63, the unused ones greyed\n"
    "  --paper a4|letter       the paper size; without it Letter where the locale prints on\n"
    "                          Letter, A4 elsewhere\n"
    "  -h, --help              show this help\n"
    "\n"
    "The date on the sheet is today's, or that of SOURCE_DATE_EPOCH when it is set.\n"
    "\n"
    "Exit status: 0 written, 1 FILE refused or OUT not written (the reason goes to stderr),\n"
    "2 usage error.\n";

// The date printed on the sheet: SOURCE_DATE_EPOCH makes a sheet that can be made again.
QDate SheetDate() {
  // SOURCE_DATE_EPOCH is read as whole seconds in decimal, so 86400 gives 1970-01-02 in UTC. A
  // value that does not parse, like an unset variable, falls back to today's local date.
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
    bool ok = false;
    const qint64 seconds = QString::fromLatin1(epoch).toLongLong(&ok);
    if (ok) return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).date();
  }
  return QDate::currentDate();
}

// The document the editor holds after opening the project.
ProjectDocument DocumentOf(const ProjectFile& project) {
  // A LoadedProject is filled in by hand, as if a full-size file with the "M305" signature had
  // been accepted, so Load treats the parsed project like a file that was opened.
  LoadedProject loaded;
  loaded.verdict = LoadVerdict::Accepted;
  loaded.bytesRead = kProjectFileSize;
  loaded.table = project.table;
  loaded.settings = project.settings;
  loaded.fileMode = project.fileMode;
  loaded.signature = {'M', '3', '0', '5'};
  ProjectDocument document;
  // The line-settings byte handed to Load is built from the project's own settings, not from the
  // start-up defaults.
  const LineSettingsLists lists{.baud = project.settings.baud,
                                .parity = project.settings.parity,
                                .dataBits = project.settings.dataBits,
                                .stopBits = project.settings.stopBits};
  document.Load(loaded, EncodeLineSettingsByte(lists));
  return document;
}

// Qt draws text only with a GUI application; the offscreen platform needs no display, and only
// this command makes one, so the others run where no GUI library could start.
void StartOffscreenGui() {
  // Every argument is static because QGuiApplication keeps references to argc and argv and must
  // outlive all drawing. The function-level statics also mean a second call makes neither a second
  // application nor a second message handler.
  static int argc = 3;
  static char name[] = "qf40-cli";
  static char platformOption[] = "-platform";
  static char platform[] = "offscreen";
  static char* argv[] = {name, platformOption, platform, nullptr};
  // The tool's stderr carries its own words only: no note that a runtime folder is missing,
  // which the sheet never uses.
  static const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR"))) return;
        if (previous) {
          previous(type, context, message);
        } else {
          std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
        }
      });
  static QGuiApplication application(argc, argv);
}

}  // namespace

int RunSheet(const CommandLine& line) {
  QCommandLineParser parser;
  const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                        QStringLiteral("Write to OUT.pdf."),
                                        QStringLiteral("OUT.pdf"));
  const QCommandLineOption allKeysOption(QStringLiteral("all-keys"),
                                         QStringLiteral("A row for every key."));
  const QCommandLineOption paperOption(QStringLiteral("paper"), QStringLiteral("a4 or letter."),
                                       QStringLiteral("PAPER"));
  parser.addOption(outputOption);
  parser.addOption(allKeysOption);
  parser.addOption(paperOption);
  if (auto done = ParseCommand(parser, line, kSheetUsage, kSheetHelp, 1)) return *done;
  const QString file = parser.positionalArguments().first();
  const std::string path = ArgumentBytes(file);
  if (!parser.isSet(outputOption)) {
    return UsageError(QStringLiteral("sheet: no output named (-o OUT.pdf, or -o - for stdout)"),
                      kSheetUsage);
  }
  const QString out = parser.value(outputOption);
  const std::string outPath = ArgumentBytes(out);
  if (outPath.empty()) return UsageError(QStringLiteral("sheet: -o names no file"), kSheetUsage);
  // Set before the input is loaded, from -o alone: "-" means stdout, and anything else is a file.
  line.resultInFile = !IsStandardOutput(outPath);

  sheet::SheetOptions options;
  options.allKeys = parser.isSet(allKeysOption);
  if (parser.isSet(paperOption)) {
    // The name is compared in lower case, so "A4" and "Letter" are accepted, while the error
    // message quotes the value as it was typed.
    const QString paper = parser.value(paperOption).toLower();
    if (paper != QStringLiteral("a4") && paper != QStringLiteral("letter")) {
      return UsageError(
          QStringLiteral("sheet: unknown paper '%1' (a4 or letter)").arg(parser.value(paperOption)),
          kSheetUsage);
    }
    options.paper = paper == QStringLiteral("letter") ? sheet::Paper::Letter : sheet::Paper::A4;
  } else {
    options.paper = sheet::PaperForLocale(QLocale::system());
  }

  ProjectSource source = LoadProjectSource(path);
  // Problems from the JSON reader are printed whether or not a project came back, each as a
  // FILE:LINE[:COLUMN] line.
  for (const JsonProblem& p : source.problems)
    PrintError(ProblemLine(file, p.line, p.column, p.message));
  if (!source.project) {
    // A refusal reason is printed only when LoadProjectSource gave one; the closing "no sheet
    // written" line is always printed.
    if (!source.refusal.empty())
      PrintError(QStringLiteral("%1: %2").arg(file, QString::fromStdString(source.refusal)));
    PrintError(QStringLiteral("%1: no sheet written").arg(file));
    return kExitFailed;
  }

  // Started only after the input has been accepted, so a refused or unreadable FILE never starts
  // Qt's GUI side.
  StartOffscreenGui();
  // Only the base name of FILE is put on the sheet, not the folders before it.
  options.fileName = QFileInfo(file).fileName();
  options.made = SheetDate();
  const QByteArray pdf = sheet::KeySheetPdf(
      sheet::MakeKeySheet(DocumentOf(*source.project), source.project->settings, options));
  if (IsStandardOutput(outPath)) {
    std::fwrite(pdf.constData(), 1, static_cast<std::size_t>(pdf.size()), stdout);
    return kExitOk;
  }
  // A span over the PDF's own bytes, with no copy made; pdf must stay alive until
  // SaveFileReplacing has finished with it.
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(pdf.constData()),
                               static_cast<std::size_t>(pdf.size()));
  if (const auto failure = SaveFileReplacing(outPath, bytes)) {
    PrintError(QStringLiteral("%1: not written: %2").arg(out, QString::fromStdString(*failure)));
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace qf40::cli
