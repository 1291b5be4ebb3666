// qf40-cli respond against a panel played by the test on a pseudo-terminal.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cli/cli_runner.h"
#include "support/bytes.h"
#include "support/com_port_variable.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"
#include "support/waiting.h"

namespace qf40::cli_test {
namespace {

namespace st = test_support;
using namespace std::chrono_literals;
using test_support::Bytes;

// A new M305 1 x 2 project whose key 1 (in use) sends 03 31 32 33 and expects 02 4F 4B.
std::string ProjectWithKey(const st::TempDir& dir) {
  const std::string path = dir.file("panel.qfe");
  EXPECT_EQ(RunCli({"new", "--layout", "0", path}).exitCode, 0);
  Bytes bytes = st::ReadFileBytes(path);
  bytes[0] = 1;
  const Bytes tx = {0x03, 0x31, 0x32, 0x33};
  const Bytes rx = {0x02, 0x4F, 0x4B, 0xFF};
  std::copy(tx.begin(), tx.end(), bytes.begin() + 8);
  std::copy(rx.begin(), rx.end(), bytes.begin() + 56);
  st::WriteFileBytes(path, bytes);
  return path;
}

// Sends SIGTERM and returns the exit code.
std::optional<int> Stop(BackgroundCli& responder) {
  responder.Signal(SIGTERM);
  return responder.WaitForExit(st::kGenerousWait);
}

// Waits until the responder says it answers: until the port is open and raw, the terminal
// echoes what the panel sends.
bool Answering(const st::TempDir& dir) {
  return st::Eventually(
      [&] { return ReadText(dir.file("err.txt")).find("answering on") != std::string::npos; });
}

TEST(CliRespond, AnswersAPressedKeyOnceWithinASecondAndAgainAfterIt) {
  st::TempDir dir;
  const std::string project = ProjectWithKey(dir);
  st::PseudoTerminal panel;
  BackgroundCli responder({"respond", project, "--port", panel.SlavePath()}, dir.file("out.txt"),
                          dir.file("err.txt"));
  ASSERT_TRUE(Answering(dir));
  const st::Bytes key = {0x03, 0x31, 0x32, 0x33};
  const st::Bytes reply = {0x02, 0x4F, 0x4B};
  panel.Write(key);
  EXPECT_EQ(panel.Read(3), reply);
  std::this_thread::sleep_for(300ms);
  panel.ReadAvailable();
  panel.Write(key);  // within the second
  EXPECT_TRUE(panel.Read(3, 500ms).empty());
  std::this_thread::sleep_for(700ms);
  panel.Write(key);
  EXPECT_EQ(panel.Read(3), reply);
  // What arrives before the responder has closed the chunk it answered goes with that chunk:
  // let it listen again first, as after the first reply.
  std::this_thread::sleep_for(300ms);
  panel.Write({0x77});
  // Each line is flushed as it is written: stop only once the last one is out.
  EXPECT_TRUE(st::Eventually([&] {
    return ReadText(dir.file("out.txt")).find("received 77; no match\n") != std::string::npos;
  }));
  EXPECT_EQ(Stop(responder), 0);
  const std::string out = ReadText(dir.file("out.txt"));
  EXPECT_NE(out.find("key 1: received 03 31 32 33; replied 02 4F 4B\n"), std::string::npos) << out;
  EXPECT_NE(out.find("key 1: received 03 31 32 33; no reply (within a second of the last reply)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("received 77; no match\n"), std::string::npos) << out;
}

// The panel's device goes away: the responder says so and ends with 1 instead of idling.
TEST(CliRespond, ALostDeviceEndsWithExit1) {
  st::TempDir dir;
  const std::string project = ProjectWithKey(dir);
  st::PseudoTerminal panel;
  BackgroundCli responder({"respond", project, "--port", panel.SlavePath(), "--baud", "38400"},
                          dir.file("out.txt"), dir.file("err.txt"));
  ASSERT_TRUE(Answering(dir));
  panel.CloseMaster();
  EXPECT_EQ(responder.WaitForExit(st::kGenerousWait), std::optional<int>(1));
  EXPECT_NE(ReadText(dir.file("err.txt")).find("went away"), std::string::npos)
      << ReadText(dir.file("err.txt"));
}

// COM3 is the editor's COM3: the device QF40_COM3 names.
TEST(CliRespond, PortCom3IsTheEditorsCom3) {
  st::TempDir dir;
  const std::string project = ProjectWithKey(dir);
  st::PseudoTerminal panel;
  const st::ComPortVariable com3(3, panel.SlavePath());
  BackgroundCli responder({"respond", project, "--port", "COM3"}, dir.file("out.txt"),
                          dir.file("err.txt"));
  ASSERT_TRUE(Answering(dir));
  panel.Write({0x03, 0x31, 0x32, 0x33});
  EXPECT_EQ(panel.Read(3), (st::Bytes{0x02, 0x4F, 0x4B}));
  EXPECT_EQ(Stop(responder), std::optional<int>(0));
}

TEST(CliRespond, ExitCodes) {
  st::TempDir dir;
  const std::string project = ProjectWithKey(dir);
  st::WriteFileBytes(dir.file("short.qfe"), Bytes(100, 0));
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const Case cases[] = {
      {{"respond", project}, 2},
      {{"respond", project, "--port", "/dev/null", "--baud", "1234"}, 2},
      {{"respond", dir.file("short.qfe"), "--port", "/dev/null"}, 2},
      {{"respond", project, "--port", dir.file("no-such-device")}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunCli(c.args).exitCode, c.exitCode) << c.args.back();
  }
}

}  // namespace
}  // namespace qf40::cli_test
