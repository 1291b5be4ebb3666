// qf40-cli import: the JSON text of a project back into the project file.
#include <unistd.h>

#include <QCommandLineParser>
#include <cstdio>

#include "cli_text.h"
#include "commands.h"
#include "project_json.h"
#include "project_source.h"

namespace qf40::cli {
// Turns the JSON text written by export back into a project file. RunImport requires -o and
// refuses to send binary bytes to a terminal. It reads FILE.json whole with ReadTextFile and hands
// the text to ImportProjectJson, which either yields a project or a list of problems. Problems are
// reported through ReportProblems and nothing is written. An accepted project goes to stdout as
// EncodeProjectFile bytes, or to OUT.qfe through SaveProjectFile, which also reports on failure.
const CommandUsage kImportUsage{"import", "FILE.json -o OUT.qfe\n", "",
                                "the project file back from that text, byte for byte\n"};

namespace {

constexpr const char* kImportHelp =
    "Writes the project file that FILE.json describes, in the form 'qf40-cli export' writes\n"
    "(see 'qf40-cli export --help'). Export then import gives the original file byte for\n"
    "byte.\n"
    "\n"
    "FILE.json is read strictly: a syntax error, a missing, unknown or repeated field, a value\n"
    "of the wrong type or out of range, hex text of the wrong length or a key name that code\n"
    "page 950 cannot hold (or that does not match its KeyNameBytes) refuses the whole file.\n"
    "Every problem is reported on stderr as FILE.json:LINE[:COLUMN]: with the slot and field\n"
    "it concerns, and nothing is written: an existing OUT.qfe stays as it was.\n"
    "\n"
    "OUT.qfe is written to a temporary file next to it and renamed into place, so a failed\n"
    "write also leaves the old OUT.qfe as it was.\n"
    "\n"
    "Options:\n"
    "  -o, --output OUT.qfe   the project file to write (required); -o - writes the file's\n"
    "                         bytes to stdout (not to a terminal) and nothing else there\n"
    "  -h, --help             show this help\n"
    "\n"
    "Exit status: 0 written, 1 FILE.json refused or OUT.qfe not written (the reasons go to\n"
    "stderr), 2 usage error.\n";

// Enough to fix a hand edit; a file with more is likely not an export at all.
constexpr std::size_t kMaxProblemsShown = 20;

// Prints at most kMaxProblemsShown problems in the order given, each as a FILE:LINE[:COLUMN] line
// built by ProblemLine, then one summary line for the rest. For example, 25 problems give 20 lines
// and then "5 more problems not shown"; 20 or fewer give no summary line.
void ReportProblems(const QString& file, const std::vector<JsonProblem>& problems) {
  const std::size_t shown = std::min(problems.size(), kMaxProblemsShown);
  for (std::size_t i = 0; i < shown; ++i) {
    PrintError(ProblemLine(file, problems[i].line, problems[i].column, problems[i].message));
  }
  if (problems.size() > shown) {
    PrintError(
        QStringLiteral("%1: %2 more problems not shown").arg(file).arg(problems.size() - shown));
  }
}

}  // namespace

int RunImport(const CommandLine& line) {
  QCommandLineParser parser;
  const QCommandLineOption outputOption({QStringLiteral("o"), QStringLiteral("output")},
                                        QStringLiteral("The project file to write."),
                                        QStringLiteral("OUT.qfe"));
  parser.addOption(outputOption);
  // A returned value means help was shown or the usage was wrong; it is the exit status. Otherwise
  // one positional argument is there for first() below.
  if (auto done = ParseCommand(parser, line, kImportUsage, kImportHelp, 1)) return *done;
  // The output must be checked before anything is read, so a missing -o is a usage error (status
  // 2) and not a refusal of the input.
  if (!parser.isSet(outputOption)) {
    return UsageError(QStringLiteral("import: -o OUT.qfe is required"), kImportUsage);
  }
  const QString file = parser.positionalArguments().first();
  const QString out = parser.value(outputOption);
  const std::string path = ArgumentBytes(file);
  const std::string outPath = ArgumentBytes(out);
  // Catches -o '' as given; "-" is not empty and selects stdout.
  if (outPath.empty()) return UsageError(QStringLiteral("import: -o names no file"), kImportUsage);
  const bool toStdout = IsStandardOutput(outPath);
  line.resultInFile = !toStdout;
  // The file's bytes are binary, so writing them to a terminal is refused as a usage error; a pipe
  // or redirected stdout passes this check.
  if (toStdout && ::isatty(STDOUT_FILENO) == 1) {
    return UsageError(
        QStringLiteral("import: standard output is a terminal; redirect it or name a file"),
        kImportUsage);
  }

  const TextFile text = ReadTextFile(path);
  // A file that cannot be read as text stops here, before any parsing, and OUT is not touched.
  if (!text.text) {
    PrintError(
        QStringLiteral("%1: %2; nothing written").arg(file, QString::fromStdString(text.problem)));
    return kExitFailed;
  }
  const JsonImport imported = ImportProjectJson(*text.text);
  // ImportProjectJson yields a project only when the whole text is accepted, so one problem
  // anywhere means nothing is written.
  if (!imported.project) {
    ReportProblems(file, imported.problems);
    PrintError(QStringLiteral("%1: refused; %2 not written").arg(file, out));
    return kExitFailed;
  }
  // Only the encoded bytes go to stdout, with no confirmation line, so the stream is exactly the
  // project file.
  if (toStdout) {
    const auto bytes = EncodeProjectFile(*imported.project);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return kExitOk;
  }
  if (const auto failure = SaveProjectFile(outPath, *imported.project)) {
    PrintError(QStringLiteral("%1: not written: %2").arg(out, QString::fromStdString(*failure)));
    return kExitFailed;
  }
  // The confirmation goes to stdout only on this path, where the project itself went to a file.
  PrintOut(QStringLiteral("%1: written from %2\n").arg(out, file));
  return kExitOk;
}

}  // namespace qf40::cli
