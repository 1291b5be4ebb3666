// What every qf40-cli command shares: exit codes, output, argument parsing.
#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace qf40::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // file refused, or not written
inline constexpr int kExitUsage = 2;

// The arguments after the command word, as text that turns back into the very bytes given
// (ArgumentBytes), so a file name that is not UTF-8 still names that file.
struct CommandLine {
  QString command;
  QStringList arguments;
  // Set by a command that wrote its result into a file: standard output then carried words only.
  mutable bool resultInFile = false;
};

CommandLine MakeCommandLine(int argc, char** argv);  // argv[1] is the command

// `text` as UTF-8 on `stream`, as it stands.
void WriteText(std::FILE* stream, const QString& text);
void PrintOut(const QString& text);
void PrintError(const QString& text);  // one line on stderr, "qf40-cli: " in front

// A command's synopsis, written once for its usage errors, its help and the tool's list.
struct CommandUsage {
  const char* name;     // the command word
  const char* forms;    // what may follow the word, one form a line
  const char* hint;     // added after the last form in a usage error, or ""
  const char* summary;  // the tool's command list says this, one line or more
};

// "Usage: qf40-cli NAME FORM\n", then "       qf40-cli NAME FORM\n" for each further form.
QString UsageLines(const CommandUsage& usage, bool withHint);

// Reports a usage error with the command's usage lines and returns kExitUsage.
int UsageError(const QString& message, const CommandUsage& usage);
int UsageError(const QString& message, const QString& usageLines);

// Parses the arguments with the given options plus -h/--help. Returns an exit code when the
// command has nothing more to do (help shown: the usage lines, then `help`; usage error),
// otherwise the parser is ready. kAnyPositionalCount leaves the count to the command, for one
// whose options decide it (CheckPositionalCount).
inline constexpr qsizetype kAnyPositionalCount = -1;
std::optional<int> ParseCommand(QCommandLineParser& parser, const CommandLine& line,
                                const CommandUsage& usage, const char* help,
                                qsizetype positionalCount);

// A usage error's exit code when the parsed arguments hold another count of file names.
std::optional<int> CheckPositionalCount(const QCommandLineParser& parser, const CommandLine& line,
                                        const CommandUsage& usage, qsizetype positionalCount);

// The bytes of a parsed argument (a file or device name) as the user gave them.
std::string ArgumentBytes(const QString& value);

// "-o -" means standard output for every command that writes a file; "./-" names a file "-".
inline bool IsStandardOutput(const std::string& outPath) {
  return outPath == "-";
}

// Where a problem in an input file is: "FILE:LINE:COLUMN: MESSAGE", "FILE:LINE: MESSAGE".
QString ProblemLine(const QString& file, int line, int column, const std::string& message);

}  // namespace qf40::cli
