// qf40-cli diff: the fields in which two projects differ, each side a .qfe file or its JSON.
#include <QCommandLineParser>

#include "cli_text.h"
#include "commands.h"
#include "project_json.h"
#include "project_source.h"

namespace qf40::cli {
// The hint begins with blanks because UsageLines appends it on the same line as the form "A B".
const CommandUsage kDiffUsage{"diff", "A B\n", "   (each a .qfe file or its .json export)",
                              "the fields in which two projects (.qfe or .json) differ\n"};

namespace {

constexpr const char* kDiffHelp =
    "Compares two projects field by field. Each side is a project file or the JSON text\n"
    "'qf40-cli export' writes; a name ending in .json is read as JSON, any other as a project\n"
    "file.\n"
    "\n"
    "Output (stdout), nothing when the projects are the same:\n"
    "  slot N (key K):             for each slot with differences, in slot order\n"
    "    FIELD: A-VALUE -> B-VALUE\n"
    "  settings:\n"
    "    FIELD: A-VALUE -> B-VALUE\n"
    "  FileMode: A-VALUE -> B-VALUE\n"
    "FIELD is the field's name in the JSON text (KeyMap groups as KeyMap[G]); values are\n"
    "written as in the JSON text. A key name whose text does not give its bytes back shows\n"
    "its 100 bytes too. Bytes after byte 13732 of a project file are not part of the project.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this help\n"
    "\n"
    "Exit status: 0 the same, 1 different, 2 an error (a side cannot be read, is refused by\n"
    "the editor or is not a valid export; the reasons go to stderr) or a usage error.\n";

// A read error and a usage error share exit code 2, while 1 is kept for projects that differ, as
// the help text states.
constexpr int kExitDifferent = 1;
constexpr int kExitError = 2;

// Every refusal and JSON problem is printed here, and RunDiff loads both sides before checking
// either, so the reasons for both reach stderr. A side with no project ends the command with
// kExitError.
std::optional<ProjectFile> Load(const QString& file) {
  const std::string path = ArgumentBytes(file);
  ProjectSource source = LoadProjectSource(path);
  if (!source.refusal.empty()) {
    PrintError(QStringLiteral("%1: %2").arg(file, QString::fromStdString(source.refusal)));
  }
  for (const JsonProblem& p : source.problems) {
    PrintError(ProblemLine(file, p.line, p.column, p.message));
  }
  return std::move(source.project);
}

// A heading is written each time the place changes from the previous difference, so differences of
// one slot must come together. A difference with an empty place, such as FileMode, is written
// unindented with no heading. Example: two fields of "slot 4 (key 5)" give one heading and two
// indented lines.
QString Report(const std::vector<FieldDifference>& differences) {
  QString out;
  const std::string* place = nullptr;
  for (const FieldDifference& d : differences) {
    const bool grouped = !d.place.empty();
    if (grouped && (place == nullptr || *place != d.place)) {
      out += QString::fromStdString(d.place) + QStringLiteral(":\n");
    }
    place = &d.place;
    out += QStringLiteral("%1%2: %3 -> %4\n")
               .arg(grouped ? QStringLiteral("  ") : QString(), QString::fromStdString(d.field),
                    QString::fromStdString(d.before), QString::fromStdString(d.after));
  }
  return out;
}

}  // namespace

// Prints nothing and exits 0 when the projects match; otherwise prints the report on stdout and
// exits 1.
int RunDiff(const CommandLine& line) {
  QCommandLineParser parser;
  if (auto done = ParseCommand(parser, line, kDiffUsage, kDiffHelp, 2)) return *done;
  const QStringList files = parser.positionalArguments();
  const std::optional<ProjectFile> before = Load(files[0]);
  const std::optional<ProjectFile> after = Load(files[1]);
  if (!before || !after) return kExitError;

  const std::vector<FieldDifference> differences = DiffProjects(*before, *after);
  if (differences.empty()) return kExitOk;
  PrintOut(Report(differences));
  return kExitDifferent;
}

}  // namespace qf40::cli
