// A site plan as outside input, read in-process: which files are read at all, what each line
// may hold, and which device names mean one device.
#include "upload_plan.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "plan_file.h"
#include "support/bytes.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"

namespace qf40::cli {
namespace {

using test_support::Bytes;
using test_support::TempDir;

// Writes the string's bytes as they are, with no newline added.
void WritePlanText(const std::string& path, const std::string& text) {
  test_support::WriteFileBytes(path, Bytes(text.begin(), text.end()));
}

TEST(PlanFile, OnlyARegularFileOfBoundedSizeIsRead) {
  TempDir dir;
  WritePlanText(dir.file("site.plan"), "COM1 a.qfe\n");
  // A FIFO that no writer opens: a plain open for reading would block, so the reader must refuse
  // it before opening.
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.file("folder"));
  // The comma operator first creates the empty file and then yields its path, so the file is grown
  // (sparsely) to one byte over the limit.
  std::filesystem::resize_file((WritePlanText(dir.file("huge"), ""), dir.file("huge")),
                               kMaxPlanSize + 1);
  // The link target is a character device that never reaches end of file, so a reader that
  // followed the link and read would not stop.
  std::filesystem::create_symlink("/dev/zero", dir.file("zero"));

  EXPECT_EQ(ReadPlanFile(dir.file("site.plan")).text, std::optional<std::string>("COM1 a.qfe\n"));
  struct Case {
    std::string path;
    const char* problem;
  };
  const Case cases[] = {
      {dir.file("folder"), "is a directory"},   {dir.file("zero"), "not a regular file"},
      {dir.file("fifo"), "not a regular file"},  // no writer: must not wait for one
      {dir.file("huge"), "larger than 4 MiB"},  {dir.file("gone"), "cannot be read: No such file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto start = std::chrono::steady_clock::now();
    const PlanText read = ReadPlanFile(c.path);
    EXPECT_FALSE(read.text);
    EXPECT_NE(read.problem.find(c.problem), std::string::npos) << read.problem;
    // The time bound turns a blocking open on the FIFO, or an endless read of /dev/zero, into a
    // failure instead of a hung test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
}

TEST(PlanText, EveryBadLineIsReportedAndAByteOrderMarkIsAllowed) {
  using namespace std::string_literals;  // the NUL byte stays in the text
  const std::string text =
      "\xEF\xBB\xBF/dev/ttyUSB0 a.qfe\n"
      "lonely\n"
      "# comment\n"
      "/dev/ttyUSB1 b\0c.qfe\n"
      "\r\n"
      "/dev/ttyUSB2\t/abs/c.qfe\r\n"
      "also-lonely"s;
  const ParsedPlan plan = ParsePlan(text, "/site/s.plan");
  ASSERT_EQ(plan.panels.size(), 2u);
  EXPECT_EQ(plan.panels[0].line, 1);
  EXPECT_EQ(plan.panels[0].device, "/dev/ttyUSB0") << "the byte order mark is not the device's";
  // A relative file name is resolved against the plan file's folder, /site.
  EXPECT_EQ(plan.panels[0].file, std::filesystem::path("/site/a.qfe"));
  EXPECT_EQ(plan.panels[1].line, 6);
  // An absolute file name is kept as written.
  EXPECT_EQ(plan.panels[1].file, std::filesystem::path("/abs/c.qfe"));
  ASSERT_EQ(plan.problems.size(), 3u);
  EXPECT_EQ(plan.problems[0].line, 2);
  EXPECT_EQ(plan.problems[1].line, 4);
  EXPECT_NE(plan.problems[1].message.find("NUL"), std::string::npos);
  EXPECT_EQ(plan.problems[2].line, 7);
}

// Two names of one device: a link to a terminal, a second link, the same file by a hard link;
// names that do not exist are compared as text.
TEST(PlanDevices, TwoNamesOfOneDeviceAreOneDevice) {
  TempDir dir;
  test_support::PseudoTerminal first;
  test_support::PseudoTerminal second;
  std::filesystem::create_symlink(first.SlavePath(), dir.file("panel-link"));
  std::filesystem::create_symlink(dir.file("panel-link"), dir.file("by-id"));
  WritePlanText(dir.file("plain"), "x");
  std::filesystem::create_hard_link(dir.file("plain"), dir.file("hard"));

  // Indexes: 0 link, 1 second terminal, 2 first terminal, 3 plain, 4 COM9, 5 link to link, 6 hard
  // link, 7 COM9 again, 8 a name that does not exist.
  const std::vector<std::string> devices = {dir.file("panel-link"),
                                            second.SlavePath(),
                                            first.SlavePath(),
                                            dir.file("plain"),
                                            "COM9",
                                            dir.file("by-id"),
                                            dir.file("hard"),
                                            "COM9",
                                            dir.file("gone")};
  const std::vector<RepeatedDevice> repeats = FindRepeatedDevices(devices);
  ASSERT_EQ(repeats.size(), 4u);
  // Each pair is (repeat, first occurrence). Terminal 2 and double link 5 both lead back to link
  // 0, hard link 6 to plain 3, and text 7 to COM9 at 4. Index 1 and the missing name 8 repeat
  // nothing.
  const std::pair<std::size_t, std::size_t> expected[] = {{2, 0}, {5, 0}, {6, 3}, {7, 4}};
  for (std::size_t i = 0; i < repeats.size(); ++i) {
    EXPECT_EQ(repeats[i].index, expected[i].first) << i;
    EXPECT_EQ(repeats[i].earlier, expected[i].second) << i;
  }
  // Two different terminals must not be paired, so a repeat needs the same device, not just any
  // terminal.
  EXPECT_TRUE(FindRepeatedDevices({first.SlavePath(), second.SlavePath()}).empty());
}

}  // namespace
}  // namespace qf40::cli
