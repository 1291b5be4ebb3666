// qf40-cli: makes, checks and shows qf40 project files (.qfe) from the command line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "qf40_version.h"

namespace {

constexpr const char* kToolHelpHead =
    "Usage: qf40-cli COMMAND [OPTIONS] FILE\n"
    "Makes, checks and shows qf40 project files (.qfe) as the editor reads and writes them.\n"
    "\n"
    "Commands:\n";

constexpr const char* kToolHelpTail =
    "  --version             the version\n"
    "\n"
    "Exit status: 0 done (file accepted), 1 file refused or not written, 2 usage error;\n"
    "upload: 0 uploaded, 1 upload failed, 2 usage error or refused file;\n"
    "diff: 0 the same, 1 different, 2 an error.\n"
    "-o - writes to standard output for every command that takes -o.\n"
    "'qf40-cli COMMAND --help' describes a command and its output.\n";

// What a command's standard output is: the result asked for (info, dump, diff, export without
// -o, export and import with -o -), or only word of how the work went (the file written, the panel
// loaded).
enum class Stdout { Result, Commentary, ResultUnlessOutputFile };

struct Command {
  const qf40::cli::CommandUsage& usage;
  int (*run)(const qf40::cli::CommandLine&);
  Stdout output;
  int outputFailure = qf40::cli::kExitFailed;  // the exit code when a result cannot be written
};

// In the order the tool's usage and help list them.
const Command kCommands[] = {
    {qf40::cli::kNewUsage, qf40::cli::RunNew, Stdout::Commentary},
    {qf40::cli::kInfoUsage, qf40::cli::RunInfo, Stdout::Result},
    {qf40::cli::kDumpUsage, qf40::cli::RunDump, Stdout::Result},
    {qf40::cli::kUploadUsage, qf40::cli::RunUpload, Stdout::Commentary},
    {qf40::cli::kRespondUsage, qf40::cli::RunRespond, Stdout::Commentary},
    {qf40::cli::kExportUsage, qf40::cli::RunExport, Stdout::ResultUnlessOutputFile},
    {qf40::cli::kImportUsage, qf40::cli::RunImport, Stdout::ResultUnlessOutputFile},
    {qf40::cli::kDiffUsage, qf40::cli::RunDiff, Stdout::Result, qf40::cli::kExitUsage},
    {qf40::cli::kSheetUsage, qf40::cli::RunSheet, Stdout::ResultUnlessOutputFile},
};

// Every command's usage lines, then the tool's own.
QString ToolUsage() {
  QString lines;
  for (const Command& command : kCommands) lines += qf40::cli::UsageLines(command.usage, false);
  lines.replace(QStringLiteral("\nUsage: "), QStringLiteral("\n       "));
  return lines + QStringLiteral(
                     "       qf40-cli --version\n"
                     "Run 'qf40-cli --help' or 'qf40-cli COMMAND --help' for more.\n");
}

// The command list of the tool's help: a short form and its summary on one line, longer forms
// on lines of their own with the summary below.
QString ToolHelp() {
  constexpr qsizetype kSummaryColumn = 24;
  QString help = QString::fromUtf8(kToolHelpHead);
  for (const Command& command : kCommands) {
    const QStringList forms =
        QString::fromUtf8(command.usage.forms).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList summary =
        QString::fromUtf8(command.usage.summary).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QString pending;
    for (const QString& form : forms) {
      if (!pending.isEmpty()) help += pending + QLatin1Char('\n');
      pending = QStringLiteral("  %1 %2").arg(QLatin1String(command.usage.name), form);
    }
    const bool fits = forms.size() == 1 && pending.size() < kSummaryColumn - 1;
    if (!fits) help += pending + QLatin1Char('\n');
    for (const QString& line : summary) {
      help +=
          (fits && &line == &summary.first() ? pending : QString()).leftJustified(kSummaryColumn) +
          line + QLatin1Char('\n');
    }
  }
  return help + QString::fromUtf8(kToolHelpTail);
}

// A result that could not be written is a failure, not a success with nothing to show; words
// about work that was done (a file written, a panel loaded) cannot undo it.
int FinishOutput(int exitCode, const Command& command, const qf40::cli::CommandLine& line) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return exitCode;
  const int error = errno;
  const QString reason = QString::fromLocal8Bit(std::strerror(error));
  const bool result = command.output == Stdout::Result ||
                      (command.output == Stdout::ResultUnlessOutputFile && !line.resultInFile);
  if (!result) {
    qf40::cli::PrintError(
        QStringLiteral("warning: cannot write to standard output: %1").arg(reason));
    return exitCode;
  }
  qf40::cli::PrintError(QStringLiteral("cannot write the output: %1").arg(reason));
  return std::max(exitCode, command.outputFailure);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace qf40::cli;
  if (argc < 2) return UsageError(QStringLiteral("no command given"), ToolUsage());
  const char* command = argv[1];
  if (std::strcmp(command, "-h") == 0 || std::strcmp(command, "--help") == 0 ||
      std::strcmp(command, "help") == 0) {
    PrintOut(ToolHelp());
    return kExitOk;
  }
  if (std::strcmp(command, "--version") == 0) {
    PrintOut(QStringLiteral("qf40-cli %1\n").arg(QString::fromUtf8(qf40::kPackageVersion)));
    // The version is the result: one that could not be written is a failure.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kExitOk : kExitFailed;
  }
  for (const Command& known : kCommands) {
    if (std::strcmp(command, known.usage.name) == 0) {
      const CommandLine line = MakeCommandLine(argc, argv);
      return FinishOutput(known.run(line), known, line);
    }
  }
  return UsageError(QStringLiteral("unknown command '%1'").arg(QString::fromLocal8Bit(command)),
                    ToolUsage());
}
