// qf40-cli new: writes the project a freshly started editor saves after File > New > layout.
#include <QCommandLineParser>

#include "cli_text.h"
#include "commands.h"
#include "model/layouts.h"
#include "model/project_document.h"

namespace qf40::cli {
// Writes a new project file for a chosen panel layout. RunNew builds its help text at run time so
// the list of layouts comes from kLayoutCount and LayoutName. It requires --layout, and
// ParseLayoutNumber accepts only plain decimal digits below kLayoutCount. The project itself comes
// from NewProjectFile and is written with SaveProjectFile. The layout number and name are
// confirmed on stdout, and a write failure goes to stderr with status 1.
const CommandUsage kNewUsage{"new", "--layout N FILE\n", "   (N is 0 to 13)",
                             "write the file a freshly started editor saves after\n"
                             "File > New > layout N (0 to 13)\n"};

namespace {

constexpr const char* kNewHelp =
    "Writes FILE as a freshly started editor saves it after File > New > model > layout N:\n"
    "an empty key table with key 1 prepared for editing, the layout's panel header in slot 63,\n"
    "the start-up line settings (9600 baud, 8 data bits, parity unselected, 1 stop bit),\n"
    "the numbers 0, 0, 0, mode word 0 and the signature \"M305\".\n"
    "\n"
    "An existing FILE is replaced and keeps its owner, group and mode; a symbolic link is\n"
    "written through to the file it names. A folder, named pipe or device is never replaced.\n"
    "The file is written to .FILE.qf40-saving-XXXXXX next to it and renamed into place, so a\n"
    "failed write leaves the old FILE as it was.\n"
    "\n"
    "Options:\n"
    "  -l, --layout N   the panel layout, 0 to 13:\n"
    "%LAYOUTS%"
    "  -h, --help       show this help\n"
    "\n"
    "Exit status: 0 written, 1 not written (the reason goes to stderr), 2 usage error.\n";

// Builds one line for each layout, with the number right-aligned in two places (layout 3 gives " 3
// NAME"), and puts the lines where %LAYOUTS% appears in kNewHelp.
QString HelpText() {
  QString layouts;
  for (int n = 0; n < kLayoutCount; ++n) {
    layouts += QStringLiteral("                     %1  %2\n").arg(n, 2).arg(LayoutName(n));
  }
  return QString::fromUtf8(kNewHelp).replace(QStringLiteral("%LAYOUTS%"), layouts);
}

// Plain decimal digits only: "+5", " 5" and "5x" are not layout numbers.
std::optional<int> ParseLayoutNumber(const QString& text) {
  // More than two characters is refused before the digit loop, so "005" fails here while "05"
  // passes and reads as 5.
  if (text.isEmpty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (QChar c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c.unicode() - '0');
  }
  // Two digits can reach 99, so anything not below kLayoutCount is refused here after passing the
  // digit check.
  if (value >= kLayoutCount) return std::nullopt;
  return value;
}

}  // namespace

int RunNew(const CommandLine& line) {
  QCommandLineParser parser;
  const QCommandLineOption layoutOption({QStringLiteral("l"), QStringLiteral("layout")},
                                        QStringLiteral("Panel layout 0 to 13."),
                                        QStringLiteral("N"));
  parser.addOption(layoutOption);
  // The help has to be built before ParseCommand can show it. help is kept in a named variable
  // because constData() points into it and must stay valid for the whole call.
  const QByteArray help = HelpText().toUtf8();
  if (auto done = ParseCommand(parser, line, kNewUsage, help.constData(), 1)) return *done;

  if (!parser.isSet(layoutOption)) {
    return UsageError(QStringLiteral("new: --layout N is required"), kNewUsage);
  }
  const QString layoutText = parser.value(layoutOption);
  const std::optional<int> layout = ParseLayoutNumber(layoutText);
  if (!layout) {
    // The original text is quoted in the message, so a refused "+5" or "5x" is shown as it was
    // typed.
    return UsageError(
        QStringLiteral("new: layout must be a number from 0 to 13, not '%1'").arg(layoutText),
        kNewUsage);
  }
  const QString file = parser.positionalArguments().first();
  const std::string path = ArgumentBytes(file);
  // The file argument can be given but empty (''), which names no file, so it counts as a usage
  // error.
  if (path.empty()) return UsageError(QStringLiteral("new: the file name is empty"), kNewUsage);

  // SaveProjectFile returns a reason only when writing failed; the project is built from the
  // layout number alone.
  if (const auto failure = SaveProjectFile(path, NewProjectFile(*layout))) {
    PrintError(QStringLiteral("%1: not written: %2").arg(file, QString::fromStdString(*failure)));
    return kExitFailed;
  }
  PrintOut(QStringLiteral("%1: new project, layout %2 (%3)\n")
               .arg(file)
               .arg(*layout)
               .arg(LayoutName(*layout)));
  return kExitOk;
}

}  // namespace qf40::cli
