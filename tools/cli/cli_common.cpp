/*
 * Shared plumbing of the qf40-cli commands. MakeCommandLine turns argv into text that gives back
 * the bytes given, and ParseCommand adds -h/--help and checks the count of file names. Every
 * message goes out as UTF-8 through WriteText. A command calls ParseCommand first and goes on only
 * when it returns no exit code.
 */
#include "cli_common.h"

#include <cstdio>

#include "text/FileNameText.h"

namespace qf40::cli {

CommandLine MakeCommandLine(int argc, char** argv) {
  CommandLine line;
  // argv[1] is read unchecked, so the caller needs argc of at least 2.
  line.command = QString::fromLocal8Bit(argv[1]);
  for (int i = 2; i < argc; ++i) {
    // Using FileNameFromBytes instead of local 8-bit decoding keeps names that are not UTF-8
    // recoverable through ArgumentBytes.
    line.arguments.append(text::FileNameFromBytes(QByteArray(argv[i])));
  }
  return line;
}

void WriteText(std::FILE* stream, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::fwrite(utf8.constData(), 1, static_cast<std::size_t>(utf8.size()), stream);
}

void PrintOut(const QString& text) {
  WriteText(stdout, text);
}

void PrintError(const QString& text) {
  WriteText(stderr, QStringLiteral("qf40-cli: ") + text + '\n');
}

// Empty parts are dropped, so a form's trailing newline adds no blank line. Comparing addresses
// with the last element puts the hint after the final form only. Example: diff with the hint gives
// "Usage: qf40-cli diff A B   (each a .qfe file or its .json export)".
QString UsageLines(const CommandUsage& usage, bool withHint) {
  const QStringList forms =
      QString::fromUtf8(usage.forms).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QString lines;
  for (const QString& form : forms) {
    lines += lines.isEmpty() ? QStringLiteral("Usage: ") : QStringLiteral("       ");
    lines += QStringLiteral("qf40-cli %1 %2").arg(QLatin1String(usage.name), form);
    if (withHint && &form == &forms.last()) lines += QString::fromUtf8(usage.hint);
    lines += QLatin1Char('\n');
  }
  return lines;
}

int UsageError(const QString& message, const CommandUsage& usage) {
  return UsageError(message, UsageLines(usage, true));
}

int UsageError(const QString& message, const QString& usageLines) {
  PrintError(message);
  WriteText(stderr, usageLines);
  return kExitUsage;
}

std::optional<int> ParseCommand(QCommandLineParser& parser, const CommandLine& line,
                                const CommandUsage& usage, const char* help,
                                qsizetype positionalCount) {
  const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")},
                                      QStringLiteral("Show this help."));
  parser.addOption(helpOption);
  // QCommandLineParser takes the first entry as the program name, so one is put in front of the
  // arguments.
  const QStringList withProgram = QStringList{QStringLiteral("qf40-cli")} + line.arguments;
  if (!parser.parse(withProgram)) {
    return UsageError(line.command + QStringLiteral(": ") + parser.errorText(), usage);
  }
  if (parser.isSet(helpOption)) {
    PrintOut(UsageLines(usage, false) + QString::fromUtf8(help));
    return kExitOk;
  }
  if (positionalCount == kAnyPositionalCount) return std::nullopt;
  return CheckPositionalCount(parser, line, usage, positionalCount);
}

std::optional<int> CheckPositionalCount(const QCommandLineParser& parser, const CommandLine& line,
                                        const CommandUsage& usage, qsizetype positionalCount) {
  const qsizetype given = parser.positionalArguments().size();
  if (given == positionalCount) return std::nullopt;
  // Fewer names than required is reported as a missing file name, more as too many arguments.
  const QString what = given < positionalCount ? QStringLiteral("missing file name")
                                               : QStringLiteral("too many arguments");
  return UsageError(line.command + QStringLiteral(": ") + what, usage);
}

std::string ArgumentBytes(const QString& value) {
  return text::FileNameBytes(value).toStdString();
}

QString ProblemLine(const QString& file, int line, int column, const std::string& message) {
  QString place = file;
  if (line > 0) place += QStringLiteral(":%1").arg(line);
  if (line > 0 && column > 0) place += QStringLiteral(":%1").arg(column);
  return place + QStringLiteral(": ") + QString::fromStdString(message);
}

}  // namespace qf40::cli
