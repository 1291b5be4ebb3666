// qf40-cli: makes, checks and shows qf40 project files (.qfe) from the command line.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "qf40_version.h"

namespace {

constexpr const char* kToolUsage =
    "Usage: qf40-cli new --layout N FILE\n"
    "       qf40-cli info FILE\n"
    "       qf40-cli dump --json FILE\n"
    "       qf40-cli upload FILE --port DEVICE [--port DEVICE ...] | --plan PLAN\n"
    "       qf40-cli respond FILE --port DEVICE [--baud N]\n"
    "       qf40-cli export FILE.qfe [-o OUT.json]\n"
    "       qf40-cli import FILE.json -o OUT.qfe\n"
    "       qf40-cli diff A B\n"
    "       qf40-cli sheet FILE -o OUT.pdf [--all-keys] [--paper a4|letter]\n"
    "       qf40-cli --version\n"
    "Run 'qf40-cli --help' or 'qf40-cli COMMAND --help' for more.\n";

constexpr const char* kToolHelp =
    "Usage: qf40-cli COMMAND [OPTIONS] FILE\n"
    "Makes, checks and shows qf40 project files (.qfe) as the editor reads and writes them.\n"
    "\n"
    "Commands:\n"
    "  new --layout N FILE   write the file a freshly started editor saves after\n"
    "                        File > New > layout N (0 to 13)\n"
    "  info FILE             whether the editor accepts FILE, its mode word, layout and keys\n"
    "  dump --json FILE      every record of FILE with its fields, as JSON\n"
    "  upload FILE --port DEVICE [--port DEVICE ...]\n"
    "                        upload FILE to the panel on DEVICE as the editor's \"載入\" does;\n"
    "                        several --port, or --plan PLAN, load many panels at once\n"
    "  respond FILE --port DEVICE [--baud N]\n"
    "                        answer a panel's key frames with FILE's replies until stopped\n"
    "  export FILE.qfe [-o OUT.json]\n"
    "                        the project as stable JSON text for version control\n"
    "  import FILE.json -o OUT.qfe\n"
    "                        the project file back from that text, byte for byte\n"
    "  diff A B              the fields in which two projects (.qfe or .json) differ\n"
    "  sheet FILE -o OUT.pdf the key sheet of a project (.qfe or .json) as a PDF to print\n"
    "                        and hand over; '-o -' writes it to stdout\n"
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
  const char* name;
  int (*run)(const qf40::cli::CommandLine&);
  Stdout output;
  int outputFailure = qf40::cli::kExitFailed;  // the exit code when a result cannot be written
};

constexpr Command kCommands[] = {
    {"new", qf40::cli::RunNew, Stdout::Commentary},
    {"info", qf40::cli::RunInfo, Stdout::Result},
    {"dump", qf40::cli::RunDump, Stdout::Result},
    {"export", qf40::cli::RunExport, Stdout::ResultUnlessOutputFile},
    {"import", qf40::cli::RunImport, Stdout::ResultUnlessOutputFile},
    {"diff", qf40::cli::RunDiff, Stdout::Result, qf40::cli::kExitUsage},
    {"upload", qf40::cli::RunUpload, Stdout::Commentary},
    {"respond", qf40::cli::RunRespond, Stdout::Commentary},
    {"sheet", qf40::cli::RunSheet, Stdout::ResultUnlessOutputFile},
};

// A result that could not be written is a failure, not a success with nothing to show; words
// about work that was done (a file written, a panel loaded) cannot undo it.
int FinishOutput(int exitCode, const Command& command, const qf40::cli::CommandLine& line) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return exitCode;
  const int error = errno;
  const QString reason = QString::fromLocal8Bit(std::strerror(error));
  const bool result =
      command.output == Stdout::Result ||
      (command.output == Stdout::ResultUnlessOutputFile && !qf40::cli::NamesOutputFile(line));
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
  if (argc < 2) return UsageError(QStringLiteral("no command given"), kToolUsage);
  const char* command = argv[1];
  if (std::strcmp(command, "-h") == 0 || std::strcmp(command, "--help") == 0 ||
      std::strcmp(command, "help") == 0) {
    PrintOut(QString::fromUtf8(kToolHelp));
    return kExitOk;
  }
  if (std::strcmp(command, "--version") == 0) {
    PrintOut(QStringLiteral("qf40-cli %1\n").arg(QString::fromUtf8(qf40::kPackageVersion)));
    // The version is the result: one that could not be written is a failure.
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? kExitOk : kExitFailed;
  }
  for (const Command& known : kCommands) {
    if (std::strcmp(command, known.name) == 0) {
      const CommandLine line = MakeCommandLine(argc, argv);
      return FinishOutput(known.run(line), known, line);
    }
  }
  return UsageError(QStringLiteral("unknown command '%1'").arg(QString::fromLocal8Bit(command)),
                    kToolUsage);
}
