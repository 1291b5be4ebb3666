// Exit codes and messages of info and dump for every kind of file, and of usage errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>

#include "cli/cli_runner.h"
#include "support/case_name.h"
#include "support/panel_oracle.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
namespace {

using namespace test_support;

// Lower-cases byte by byte. The unsigned char parameter keeps bytes above 0x7F from reaching
// tolower as negative values. Messages are matched case-insensitively through this helper.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A valid layout 2 file cut to size; every caller passes a size below the full file length.
Bytes Truncated(std::size_t size) {
  Bytes file = NewProjectFile(2);
  file.resize(size);
  return file;
}

// One file situation and the exit code that info and dump must both give. errorSays is searched
// for in the lower-cased stderr.
struct FileCase {
  const char* name;
  // Makes the file (or folder, or nothing) at `path`.
  std::function<void(const std::string& path)> make;
  int exitCode;
  const char* errorSays;  // in stderr, lower case; empty for an accepted file
};

void WriteFixture(const std::string& path, const Bytes& bytes) {
  WriteFileBytes(path, bytes);
}

// Accepted files exit 0; refused or unopenable ones exit 1. Any file under 13732 bytes is reported
// as too short, whatever it holds, while the full-length garbage file is refused for its signature
// instead.
const FileCase kFileCases[] = {
    {"NewProject", [](const std::string& p) { WriteFixture(p, NewProjectFile(2)); }, 0, ""},
    {"AdvancedMode",
     [](const std::string& p) {
       Bytes f = NewProjectFile(5);
       PutUint32(f, kModeOffset, 1);
       WriteFixture(p, f);
     },
     0, ""},
    {"LongerFileWithSignature",
     [](const std::string& p) {
       Bytes f = NewProjectFile(0);
       // Bytes past the project do not get the file refused.
       f.insert(f.end(), {'j', 'u', 'n', 'k'});
       WriteFixture(p, f);
     },
     0, ""},
    {"HugeSparseFile",
     [](const std::string& p) {
       WriteFixture(p, NewProjectFile(7));
       // 3 << 30 = 3221225472 bytes, beyond the int32 range. resize_file pads with zeros, which
       // the filesystem can store as holes.
       std::filesystem::resize_file(p, std::uintmax_t{3} << 30);  // 3 GiB, mostly holes
     },
     0, ""},
    {"OneByteShort", [](const std::string& p) { WriteFixture(p, Truncated(kFileBytes - 1)); }, 1,
     "shorter than 13732 bytes"},
    {"NoSignature", [](const std::string& p) { WriteFixture(p, Truncated(kSignatureOffset)); }, 1,
     "shorter than 13732 bytes"},
    {"TableOnly", [](const std::string& p) { WriteFixture(p, Truncated(kTableBytes)); }, 1,
     "shorter than 13732 bytes"},
    {"Empty", [](const std::string& p) { WriteFixture(p, {}); }, 1, "shorter than 13732 bytes"},
    {"WrongSignature",
     [](const std::string& p) {
       Bytes f = NewProjectFile(2);
       PutText(f, kSignatureOffset, "M306");
       WriteFixture(p, f);
     },
     1, "wrong signature"},
    {"LowerCaseSignature",
     [](const std::string& p) {
       Bytes f = NewProjectFile(2);
       // The signature match is case-sensitive, so a lower-case m is refused.
       PutText(f, kSignatureOffset, "m305");
       WriteFixture(p, f);
     },
     1, "wrong signature"},
    {"Garbage", [](const std::string& p) { WriteFixture(p, Bytes(kFileBytes, 0xA5)); }, 1,
     "wrong signature"},
    {"Directory", [](const std::string& p) { std::filesystem::create_directory(p); }, 1,
     "cannot be opened: is a directory"},
    {"Missing", [](const std::string&) {}, 1, "cannot be opened: no such file or directory"},
    {"Unreadable",
     [](const std::string& p) {
       WriteFixture(p, NewProjectFile(2));
       // With mode 0, no one but root may read the file.
       chmod(p.c_str(), 0);
     },
     1, "cannot be opened: permission denied"},
};

class FileExitCodes : public ::testing::TestWithParam<FileCase> {};

// Each case runs info and dump --json on the same file and expects the same exit code and message
// from both.
TEST_P(FileExitCodes, InfoAndDumpAgree) {
  const FileCase& c = GetParam();
  // Root reads a file without read permission: that case runs the tool as nobody.
  const bool asOrdinaryUser = std::string(c.name) == "Unreadable";
  TempDir dir;
  // Others may pass through the folder, so a run as another user reaches the file, and the denial
  // comes from the file's own mode.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  const std::string path = dir.file("project.qfe");
  c.make(path);

  for (const auto& args :
       {std::vector<std::string>{"info", path}, std::vector<std::string>{"dump", "--json", path}}) {
    SCOPED_TRACE(args.front());
    // RunCliAsOrdinaryUser gives no result where root cannot be given up. The case is then skipped
    // rather than run as root, which would read the file.
    const std::optional<CliResult> run = asOrdinaryUser ? RunCliAsOrdinaryUser(args) : RunCli(args);
    if (!run) GTEST_SKIP() << "cannot give up root here";
    const CliResult& r = *run;
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.exitCode == 0) {
      EXPECT_EQ(r.err, "");
    } else {
      // Every refusal names the path it was given.
      EXPECT_NE(r.err.find(path), std::string::npos) << "stderr names the file: " << r.err;
      EXPECT_NE(Lower(r.err).find(c.errorSays), std::string::npos) << r.err;
    }
    // Even for a refused file, info and dump print a description on stdout.
    EXPECT_FALSE(r.out.empty()) << "a refused file is still described";
  }
}

INSTANTIATE_TEST_SUITE_P(Files, FileExitCodes, ::testing::ValuesIn(kFileCases),
                         test_support::CaseName{});

// A named argument list that must fail as a usage error.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;  // "FILE" and "OTHER" stand for files in a fresh folder
};

// Each command has a wrong-count or bad-option case. --layout takes a bare decimal only: a sign, a
// suffix, a leading blank or an empty value is refused, and so are 14 and --layout with nothing
// after it.
const UsageCase kUsageCases[] = {
    {"NoCommand", {}},
    {"UnknownCommand", {"frobnicate", "FILE"}},
    {"CommandCaseMatters", {"INFO", "FILE"}},
    {"InfoWithoutFile", {"info"}},
    {"InfoWithTwoFiles", {"info", "FILE", "OTHER"}},
    {"InfoUnknownOption", {"info", "--verbose", "FILE"}},
    {"DumpWithoutJson", {"dump", "FILE"}},
    {"DumpWithoutFile", {"dump", "--json"}},
    {"NewWithoutLayout", {"new", "FILE"}},
    {"NewWithoutFile", {"new", "--layout", "3"}},
    {"NewWithTwoFiles", {"new", "--layout", "3", "FILE", "OTHER"}},
    {"NewLayoutTooLarge", {"new", "--layout", "14", "FILE"}},
    {"NewLayoutNegative", {"new", "--layout=-1", "FILE"}},
    {"NewLayoutNotANumber", {"new", "--layout", "abc", "FILE"}},
    {"NewLayoutWithSuffix", {"new", "--layout", "3x", "FILE"}},
    {"NewLayoutWithBlank", {"new", "--layout", " 3", "FILE"}},
    {"NewLayoutEmpty", {"new", "--layout", "", "FILE"}},
    {"NewLayoutValueMissing", {"new", "FILE", "--layout"}},
    {"ExportWithoutFile", {"export"}},
    {"ExportWithTwoFiles", {"export", "FILE", "OTHER"}},
    {"ExportOutputValueMissing", {"export", "FILE", "-o"}},
    {"ImportWithoutOutput", {"import", "FILE"}},
    {"ImportWithoutFile", {"import", "-o", "OTHER"}},
    {"ImportUnknownOption", {"import", "--force", "FILE", "-o", "OTHER"}},
    {"DiffWithOneFile", {"diff", "FILE"}},
    {"DiffWithThreeFiles", {"diff", "FILE", "OTHER", "FILE"}},
};

class UsageErrors : public ::testing::TestWithParam<UsageCase> {};

// None of the paths exist beforehand, so an empty folder afterwards shows that no command, not
// even new or import, created a file.
TEST_P(UsageErrors, ExitTwoAndWriteNothing) {
  TempDir dir;
  std::vector<std::string> args = GetParam().args;
  for (std::string& a : args) {
    if (a == "FILE") a = dir.file("project.qfe");
    if (a == "OTHER") a = dir.file("other.qfe");
  }
  const CliResult r = RunCli(args);
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(dir.entries().empty()) << "a usage error writes no file";
}

INSTANTIATE_TEST_SUITE_P(Arguments, UsageErrors, ::testing::ValuesIn(kUsageCases),
                         test_support::CaseName{});

// Standard output that cannot be written fails a command whose result it is; a command whose
// work went elsewhere (a file written) keeps its outcome and warns.
TEST(Output, UnwritableOutputFailsOnlyACommandWhoseResultItIs) {
  TempDir dir;
  const std::string path = dir.file("project.qfe");
  WriteFileBytes(path, NewProjectFile(5));
  // The JSON exported here is the input for the two import cases.
  ASSERT_EQ(RunCli({"export", path, "-o", dir.file("p.json")}).exitCode, 0);
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* said;
    std::string written;  // the file the command writes, if any
  };
  // Exit 1 where stdout carries the result: info, dump, export to stdout by default or by -o -,
  // and import -o -. Exit 0 with a warning where the result went to a file, which must then exist.
  const Case cases[] = {
      {{"info", path}, 1, "cannot write the output", ""},
      {{"dump", "--json", path}, 1, "cannot write the output", ""},
      {{"export", path}, 1, "cannot write the output", ""},
      {{"export", path, "-o", "-"}, 1, "cannot write the output", ""},
      {{"import", dir.file("p.json"), "-o", "-"}, 1, "cannot write the output", ""},
      {{"import", dir.file("p.json"), "-o", dir.file("back.qfe")},
       0,
       "warning: cannot write to standard output",
       dir.file("back.qfe")},
      {{"new", "--layout", "3", dir.file("new.qfe")},
       0,
       "warning: cannot write to standard output",
       dir.file("new.qfe")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    // Standard output goes to /dev/full, where every write fails.
    const CliResult r = RunCli(c.args, "/dev/full");
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    if (!c.written.empty()) {
      EXPECT_TRUE(std::filesystem::exists(c.written));
    }
  }
}

// Help is asked for by --help, by help, or by a command with --help or -h. Each must exit 0, write
// only to stdout, and open with the usage line.
TEST(Help, EveryCommandHasHelpOnStdout) {
  for (const auto& args : {std::vector<std::string>{"--help"},
                           {"help"},
                           {"info", "--help"},
                           {"dump", "-h"},
                           {"new", "--help"},
                           {"export", "--help"},
                           {"import", "-h"},
                           {"diff", "--help"}}) {
    SCOPED_TRACE(args.front() + " " + args.back());
    const CliResult r = RunCli(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.rfind("Usage: qf40-cli", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

// The tool's usage and help list each command by the very forms the command's own help opens
// with, and a usage error repeats them.
TEST(Help, ToolListsEveryCommandAsItsOwnHelpDoes) {
  // The tool's help on stdout, and its usage, which goes to stderr when no command is given.
  const std::string toolHelp = RunCli({"--help"}).out;
  const std::string toolUsage = RunCli({}).err;
  for (const char* command :
       {"new", "info", "dump", "upload", "respond", "export", "import", "diff", "sheet"}) {
    SCOPED_TRACE(command);
    const std::string help = RunCli({command, "--help"}).out;
    const std::string usageError = RunCli({command, "--no-such-option"}).err;
    std::size_t start = 0;
    // Walks the command's help line by line through its opening block: the "Usage: " line and the
    // lines indented seven spaces. The first other line ends the walk.
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = help.substr(start, end - start);
      const std::size_t form = line.find("qf40-cli ");
      if (!line.starts_with("Usage: ") && !line.starts_with("       ")) break;
      ASSERT_NE(form, std::string::npos) << line;
      // The form must end a line in the tool's usage, so a longer form that shares its start does
      // not count.
      EXPECT_NE(toolUsage.find(line.substr(form) + "\n"), std::string::npos) << line;
      // Skipping form + 9 drops "qf40-cli ": a line "Usage: qf40-cli X" must appear in the tool
      // help as "  X".
      EXPECT_NE(toolHelp.find("  " + line.substr(form + 9)), std::string::npos) << line;
      // A usage error from the command repeats the same form on stderr.
      EXPECT_NE(usageError.find(line.substr(form)), std::string::npos) << line;
    }
    // start moves past 0 only once a usage line has been read, so a help text without one fails
    // here.
    EXPECT_GT(start, 0u) << "no usage line in: " << help;
  }
}

}  // namespace
}  // namespace qf40::cli_test
