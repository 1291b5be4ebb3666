// qf40-cli info: whether the editor accepts a project file, and what it holds.
#include <QCommandLineParser>
#include <QDateTime>

#include <filesystem>
#include <fstream>

#include "cli_text.h"
#include "commands.h"
#include "model/layouts.h"
#include "model/project_document.h"
#include "model/record_lifecycle.h"
#include "model/recovery_copy.h"
#include "text/Cp950.h"

namespace qf40::cli {
// Describes a file either as a project or as a recovery copy. RunInfo first checks the leading
// bytes against kRecoveryMagic; a match sends the file to RunRecoveryInfo, and anything else is
// loaded with LoadProjectFile and summed up by SummarizeProject. Each path builds one text block
// and prints it in a single PrintOut. The mode word, layout and keys-in-use lines are made by the
// same helpers in both paths, so they read alike. A refusal is printed on stdout as part of the
// report and repeated on stderr, and it ends with status 1.
const CommandUsage kInfoUsage{"info", "FILE\n", "",
                              "whether the editor accepts FILE, its mode word, layout and keys\n"};

namespace {

constexpr const char* kInfoHelp =
    "Says whether the editor accepts FILE as a project and describes what it holds.\n"
    "\n"
    "Output (stdout), one item a line:\n"
    "  File: FILE\n"
    "  Verdict: accepted | refused: REASON\n"
    "      REASON is one of: cannot be opened: SYSTEM REASON; shorter than 13732 bytes;\n"
    "      wrong signature\n"
    "  Bytes read: N              (refused files only)\n"
    "  Mode word: N [(advanced)]  (when the file is long enough to hold it; 1 is advanced)\n"
    "  Signature: TEXT (HEX)      (refused files, when the file holds signature bytes)\n"
    "  Layout: MODEL CAPTION (layout N) | none (G key groups, model byte B)\n"
    "  Keys in use: N | none\n"
    "    Key K: \"NAME\", TX N bytes [(over the 45-byte limit)] | TX none\n"
    "Keys in use are keys 1 to 63 whose in-use byte is exactly 1. NAME is decoded from code\n"
    "page 950 (Big5), control characters shown as \\xNN. The TX count is the key's first data\n"
    "byte; 'TX none' means the count cell is empty (FF). A refused file leaves the editor\n"
    "with no key table, so no layout or keys are listed for it.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this help\n"
    "\n"
    "A recovery copy (what the editor keeps of unsaved work) is described instead as:\n"
    "  File: FILE\n"
    "  Recovery copy: good | refused: REASON\n"
    "  Last change: YYYY-MM-DD HH:MM:SS UTC\n"
    "  Project file: NAME [(a save asks where)]  (where Ctrl+S writes the recovered project)\n"
    "  Display mode: hex | ASCII\n"
    "  Current key: K | none\n"
    "  Typed cells not stored: N | none\n"
    "    Key K cell C: \"TEXT\"\n"
    "  followed by the Mode word, Layout and Keys in use lines of the project it holds.\n"
    "\n"
    "Exit status: 0 accepted, 1 refused (the reason also goes to stderr), 2 usage error.\n";

// The TX count above which TxCountText adds the over-the-limit note; a count of exactly 45 gets no
// note.
constexpr int kMaxTxCount = 45;

// summary.layout is set only when the panel header matches a known layout. Otherwise the line
// shows the raw key-group count and model byte, so an unknown header can still be told apart.
QString LayoutLine(const ProjectSummary& summary) {
  if (summary.layout) {
    return QStringLiteral("Layout: %1 (layout %2)\n")
        .arg(LayoutName(*summary.layout))
        .arg(*summary.layout);
  }
  return QStringLiteral("Layout: none (%1 key groups, model byte %2)\n")
      .arg(summary.keyMapGroups)
      .arg(summary.modelByte);
}

// 0xFF marks an empty count cell and gives "TX none". 1 gives the singular "TX 1 byte", 0 gives
// "TX 0 bytes", and 46 gives "TX 46 bytes (over the 45-byte limit)".
QString TxCountText(std::uint8_t count) {
  if (count == 0xFF) return QStringLiteral("TX none");
  QString text =
      count == 1 ? QStringLiteral("TX 1 byte") : QStringLiteral("TX %1 bytes").arg(count);
  if (count > kMaxTxCount) text += QStringLiteral(" (over the 45-byte limit)");
  return text;
}

QString KeysInUse(const ProjectSummary& summary) {
  // The count line comes first, followed by one indented line for each key, in the order keysInUse
  // holds them.
  if (summary.keysInUse.empty()) return QStringLiteral("Keys in use: none\n");
  QString lines = QStringLiteral("Keys in use: %1\n").arg(summary.keysInUse.size());
  for (const KeyInUse& key : summary.keysInUse) {
    const QString name = Printable(text::FromCp950(key.name));
    // key.slot counts from 0, while keys are shown from 1, so slot 0 is printed as "Key 1".
    lines += QStringLiteral("  Key %1: \"%2\", %3\n")
                 .arg(key.slot + 1)
                 .arg(name, TxCountText(key.txCount));
  }
  return lines;
}

// When KindOfModeWord classes the word as advanced, the text is the fixed "1 (advanced)". Any
// other word is printed as its plain decimal value.
QString ModeWordText(std::uint32_t mode) {
  return KindOfModeWord(mode) == ProjectKind::Advanced ? QStringLiteral("1 (advanced)")
                                                       : QString::number(mode);
}

// Reads only as many bytes as kRecoveryMagic holds. A file that cannot be opened, or is shorter
// than that, fails the read and returns false, so it goes through the project path and gets that
// path's refusal message.
bool IsRecoveryCopy(const std::string& path) {
  std::array<char, kRecoveryMagic.size()> magic{};
  std::ifstream in(path, std::ios::binary);
  return in.read(magic.data(), magic.size()) && magic == kRecoveryMagic;
}

QString RecoveryRefusal(const ReadRecovery& read) {
  // Truncated has its own wording and FutureVersion adds a hint to the reader's reason. Every
  // other verdict shows the reader's reason as it is.
  switch (read.verdict) {
    case RecoveryVerdict::Truncated:
      return QStringLiteral("cut short");
    case RecoveryVerdict::FutureVersion:
      return QStringLiteral("%1; a newer qf40-editor reads it")
          .arg(QString::fromStdString(read.reason));
    default:
      return QString::fromStdString(read.reason);
  }
}

QString TypedCellLines(const RecoveryCopy& copy) {
  if (copy.typedCells.empty()) return QStringLiteral("Typed cells not stored: none\n");
  QString lines = QStringLiteral("Typed cells not stored: %1\n").arg(copy.typedCells.size());
  for (const TypedCell& typed : copy.typedCells) {
    lines += QStringLiteral("  Key %1 cell %2: \"%3\"\n")
                 .arg(typed.key + 1)
                 .arg(typed.cell)
                 .arg(Printable(QString::fromStdU32String(typed.text)));
  }
  return lines;
}

int RunRecoveryInfo(const QString& file, const std::string& path) {
  std::error_code error;
  // canonical fails on a path it cannot resolve; in that case the path is used as typed, and the
  // read itself reports the problem.
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  const ReadRecovery read = ReadRecoveryCopy(error ? path : resolved.string());
  QString out = QStringLiteral("File: %1\n").arg(file);
  if (!read.good()) {
    out += QStringLiteral("Recovery copy: refused: %1\n").arg(RecoveryRefusal(read));
    PrintOut(out);
    // The refusal appears in the stdout report and again on stderr, so it is seen even when stdout
    // is redirected.
    PrintError(QStringLiteral("%1: recovery copy refused: %2").arg(file, RecoveryRefusal(read)));
    return kExitFailed;
  }
  const RecoveryCopy& copy = *read.copy;
  // The time point is cut to whole milliseconds, because QDateTime is built from milliseconds
  // since the epoch; it is printed in UTC so the text does not depend on the local time zone.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(copy.lastChange.time_since_epoch());
  out += QStringLiteral("Recovery copy: good\n");
  out += QStringLiteral("Last change: %1 UTC\n")
             .arg(QDateTime::fromMSecsSinceEpoch(millis.count(), Qt::UTC)
                      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  out += QStringLiteral("Project file: %1%2\n")
             .arg(Printable(QString::fromStdString(copy.fileName)),
                  copy.savesInPlace ? QString() : QStringLiteral(" (a save asks where)"));
  out += QStringLiteral("Display mode: %1\n")
             .arg(copy.displayMode == DisplayMode::Ascii ? QStringLiteral("ASCII")
                                                         : QStringLiteral("hex"));
  // currentKey is negative when no key is selected; otherwise it counts from 0 and is shown from
  // 1.
  out += copy.currentKey < 0 ? QStringLiteral("Current key: none\n")
                             : QStringLiteral("Current key: %1\n").arg(copy.currentKey + 1);
  out += TypedCellLines(copy);
  // The project bytes kept in the copy are decoded the way a project file is, so the closing lines
  // match what the project path prints.
  const LoadedProject loaded = DecodeProjectFile(copy.project.data(), copy.project.size());
  const ProjectSummary summary = SummarizeProject(loaded);
  out += QStringLiteral("Mode word: %1\n").arg(ModeWordText(loaded.fileMode));
  out += LayoutLine(summary);
  out += KeysInUse(summary);
  PrintOut(out);
  return kExitOk;
}

}  // namespace

int RunInfo(const CommandLine& line) {
  QCommandLineParser parser;
  if (auto done = ParseCommand(parser, line, kInfoUsage, kInfoHelp, 1)) return *done;
  const QString file = parser.positionalArguments().first();
  const std::string path = ArgumentBytes(file);
  // A recovery copy is recognised by its leading bytes, not by its name, and is then described in
  // place of a project.
  if (IsRecoveryCopy(path)) return RunRecoveryInfo(file, path);

  const LoadedProject loaded = LoadProjectFile(path);
  const ProjectSummary summary = SummarizeProject(loaded);
  QString out = QStringLiteral("File: %1\n").arg(file);
  if (summary.accepted) {
    out += QStringLiteral("Verdict: accepted\n");
    out += QStringLiteral("Mode word: %1\n").arg(ModeWordText(loaded.fileMode));
    out += LayoutLine(summary);
    out += KeysInUse(summary);
    PrintOut(out);
    return kExitOk;
  }

  out += QStringLiteral("Verdict: %1\n").arg(RefusalText(loaded));
  // CannotOpen read nothing, so the byte count is left out; every other refusal shows how many
  // bytes were read.
  if (loaded.verdict != LoadVerdict::CannotOpen) {
    out += QStringLiteral("Bytes read: %1\n").arg(loaded.bytesRead);
  }
  // The mode word and signature are printed only when the summary says the file was long enough to
  // hold them.
  if (summary.modeWordRead) {
    out += QStringLiteral("Mode word: %1\n").arg(ModeWordText(loaded.fileMode));
  }
  if (summary.signatureRead) {
    out += QStringLiteral("Signature: \"%1\" (%2)\n")
               .arg(PrintableBytes(loaded.signature), HexBytes(loaded.signature));
  }
  PrintOut(out);
  PrintError(QStringLiteral("%1: %2").arg(file, RefusalText(loaded)));
  return kExitFailed;
}

}  // namespace qf40::cli
