// qf40-cli new: byte-exact new-project files, and writes that fail without harm.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "cli/cli_runner.h"
#include "support/panel_oracle.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
namespace {

using namespace test_support;

// Takes the layout number as its parameter; the instantiation below runs one test for each layout
// from 0 through 13.
class NewEveryLayout : public ::testing::TestWithParam<int> {};

TEST_P(NewEveryLayout, WritesTheEditorsNewProjectAndInfoRecognisesIt) {
  const int layout = GetParam();
  TempDir dir;
  const std::string path = dir.file("new.qfe");

  // The layout is given as a separate argument here; the next test passes it joined with "=".
  const CliResult made = RunCli({"new", "--layout", std::to_string(layout), path});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  // Compared against the new-project image for the same layout, so every layout's file must match
  // byte for byte.
  EXPECT_TRUE(SameProjectFile(ReadFileBytes(path), NewProjectFile(layout)));
  // The listing must be exactly the target name, so any temporary file the tool writes along the
  // way must be gone.
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"new.qfe"}) << "no temporary file is left";

  const LayoutRow& row = LayoutRowOf(layout);
  const CliResult info = RunCli({"info", path});
  EXPECT_EQ(info.exitCode, 0) << info.err;
  // Built from the layout's row, so each layout's info line is checked against that row's model
  // and grid instead of one fixed string.
  const std::string layoutLine = std::string("Layout: ") + row.Model() + " " + row.grid +
                                 " 按鍵 (layout " + std::to_string(layout) + ")\n";
  EXPECT_NE(info.out.find(layoutLine), std::string::npos) << info.out;
  // A fresh project has no keys in use.
  EXPECT_NE(info.out.find("Keys in use: none\n"), std::string::npos) << info.out;
}

INSTANTIATE_TEST_SUITE_P(Layouts, NewEveryLayout, ::testing::Range(0, 14));

TEST(New, ReplacesAnExistingFileAndTakesTheLayoutInEitherForm) {
  TempDir dir;
  const std::string path = dir.file("old.qfe");
  // 20000 bytes of 0x5A, different in size and content from a new project, so a partial overwrite
  // that kept any old bytes would fail the comparison.
  WriteFileBytes(path, Bytes(20000, 0x5A));
  const CliResult r = RunCli({"new", "--layout=12", path});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(SameProjectFile(ReadFileBytes(path), NewProjectFile(12)));
}

TEST(New, NameThatIsNotUtf8WritesThatVeryFile) {
  TempDir dir;
  // FF FE is not valid UTF-8; the tool must use the name's bytes as given, so the listing shows
  // exactly this name.
  const std::string path = dir.file("\xFF\xFEkeys.qfe");
  const CliResult r = RunCli({"new", "--layout", "6", path});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"\xFF\xFEkeys.qfe"});
  EXPECT_TRUE(SameProjectFile(ReadFileBytes(path), NewProjectFile(6)));
}

TEST(New, MissingFolderIsReportedAndNothingIsCreated) {
  TempDir dir;
  // The subfolder "absent" is never created, so the tool cannot open a file under it.
  const std::string path = dir.file("absent/new.qfe");
  const CliResult r = RunCli({"new", "--layout", "3", path});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("No such file or directory"), std::string::npos) << r.err;
  // Neither the missing folder nor any temporary file may appear.
  EXPECT_TRUE(dir.entries().empty());
}

TEST(New, FolderInThePlaceOfTheFileStaysAsItWas) {
  TempDir dir;
  const std::string path = dir.file("taken.qfe");
  // A non-empty folder stands where the file would go; the tool must fail without removing or
  // replacing it.
  std::filesystem::create_directory(path);
  WriteFileBytes(path + "/inside", Bytes{1, 2, 3});

  const CliResult r = RunCli({"new", "--layout", "3", path});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(ReadFileBytes(path + "/inside"), (Bytes{1, 2, 3}));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"taken.qfe"}) << "no temporary file is left";
}

TEST(New, FailedWriteLeavesTheOldFileUntouched) {
  TempDir dir;
  // Gives others execute on the temporary folder, so that nobody can reach the locked folder
  // inside it.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  const std::string folder = dir.file("locked");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/kept.qfe";
  const Bytes old = NewProjectFile(4);
  WriteFileBytes(path, old);
  // Read and execute only: nobody can reach the old file but cannot create or rename entries in
  // the folder.
  chmod(folder.c_str(), 0555);

  // Root writes into a read-only folder: the tool runs as nobody then.
  const std::optional<CliResult> run = RunCliAsOrdinaryUser({"new", "--layout", "9", path});
  // When root cannot be given up, the permission bits would not stop the write, so the test is
  // skipped.
  if (!run) GTEST_SKIP() << "cannot give up root here";
  const CliResult& r = *run;
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Permission denied"), std::string::npos) << r.err;
  // The old file, a new project for layout 4, must come through unchanged.
  EXPECT_EQ(ReadFileBytes(path), old);
}

TEST(New, PipeOrDeviceInThePlaceOfTheFileIsRefusedAndKept) {
  struct Case {
    const char* name;
    mode_t type;
  };
  // A FIFO and a character device stand where the file would go; the tool must fail and leave each
  // node as it was.
  for (const Case c : {Case{"pipe.qfe", S_IFIFO}, Case{"device.qfe", S_IFCHR}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file(c.name);
    // Making the FIFO does not need root, so a failure is allowed only when not running as root.
    if (::mknod(path.c_str(), c.type | 0620, makedev(1, 3)) != 0) {
      ASSERT_FALSE(RunningAsRoot());
      continue;  // only root may make a device node
    }
    const CliResult r = RunCli({"new", "--layout", "3", path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    // The node must keep its type, and the device keeps its device number; the st_rdev of a FIFO
    // is zero.
    EXPECT_EQ(after.st_mode & S_IFMT, c.type);
    EXPECT_EQ(after.st_rdev, c.type == S_IFCHR ? makedev(1, 3) : 0);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{c.name}) << "no temporary file is left";
  }
}

}  // namespace
}  // namespace qf40::cli_test
