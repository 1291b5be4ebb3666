// qf40-cli upload against the panel simulator on a pseudo-terminal: the frames the panel
// receives, byte for byte, and the exit code and status text of every way an upload ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/upload_expectations.h"
#include "panel_frames.h"
#include "sim/sim_process.h"
#include "support/bytes.h"
#include "support/com_port_variable.h"
#include "support/panel_oracle.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
namespace {

using panelsim::test::SimProcess;
using namespace qf40::test_support;

class UploadToSimulator : public testing::Test {
 protected:
  // Starts the simulator with `faults`; returns its device path.
  std::string StartPanel(std::vector<std::string> faults = {}) {
    faults.insert(faults.end(), {"--record", record()});
    sim_ = std::make_unique<SimProcess>(dir_.path().string(), faults);
    return sim_->FirstLine();
  }
  std::string record() const { return dir_.file("frames.bin"); }
  Bytes Recorded() const {
    return std::filesystem::exists(record()) ? ReadFileBytes(record()) : Bytes{};
  }
  std::string Write(const Bytes& file) {
    WriteFileBytes(dir_.file("p.qfe"), file);
    return dir_.file("p.qfe");
  }

  TempDir dir_;
  std::unique_ptr<SimProcess> sim_;
};

struct ModeCase {
  std::uint32_t modeWord;
  bool advanced;
  bool ordinary;
};

class UploadModes : public UploadToSimulator, public testing::WithParamInterface<ModeCase> {};

TEST_P(UploadModes, PanelReceivesExactlyTheEditorsFrames) {
  const Bytes file = Project(GetParam().modeWord);
  const std::string device = StartPanel();
  ASSERT_FALSE(device.empty());
  const CliResult result = RunCli({"upload", Write(file), "--port", device});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.out.find("硬體設備連線中...\n載入中...\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("slots acknowledged: 8/64\n"), std::string::npos);
  EXPECT_NE(result.out.find("slots acknowledged: 64/64\n載入成功\n"), std::string::npos);
  EXPECT_EQ(Recorded(), ExpectedFrames(file, GetParam().advanced, GetParam().ordinary));
}

INSTANTIATE_TEST_SUITE_P(OrdinaryAdvancedMode2, UploadModes,
                         testing::Values(ModeCase{0, false, true}, ModeCase{1, true, false},
                                         ModeCase{2, false, false}));

struct FailureCase {
  const char* name;
  std::vector<std::string> faults;
  const char* status;
  std::size_t framesReceived;
};

class UploadFailures : public UploadToSimulator, public testing::WithParamInterface<FailureCase> {};

TEST_P(UploadFailures, EndWithTheirStatusOnStderrAndExit1) {
  const FailureCase& c = GetParam();
  const std::string device = StartPanel(c.faults);
  const CliResult result = RunCli({"upload", Write(Project(0)), "--port", device});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find(c.status), std::string::npos) << result.err;
  EXPECT_EQ(result.out.find("載入成功"), std::string::npos);
  if (std::string(c.name) == "HangUp") {
    EXPECT_NE(result.err.find("連接埠已中斷: " + device + ", slots acknowledged: 9/64"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find("無回應"), std::string::npos) << "the panel was not silent";
  }
  EXPECT_EQ(Recorded().size(), c.framesReceived * kFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, UploadFailures,
    testing::Values(FailureCase{"BadIdentity", {"--bad-identity"}, "版本錯誤!!", 1},
                    FailureCase{"RefusedTwice", {"--nak-at", "5:2"}, "載入失敗!!", 1 + 4 + 2},
                    FailureCase{"Silent", {"--silent-at", "3"}, "介面設備無回應", 1 + 3},
                    FailureCase{"HangUp", {"--hangup-at", "10"}, "連接埠已中斷: ", 1 + 10},
                    FailureCase{
                        "HandshakeUnanswered", {"--handshake-len", "0"}, "介面設備無回應", 1}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(UploadToSimulator, OneRefusalIsResentAndTheUploadSucceeds) {
  const std::string device = StartPanel({"--nak-at", "5"});
  const CliResult result = RunCli({"upload", Write(Project(0)), "--port", device});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Recorded().size(), 66 * kFrame);
}

TEST_F(UploadToSimulator, RefusedFileSendsNothingAndExits2) {
  const std::string device = StartPanel();
  Bytes file = Project(0);
  PutText(file, kSignatureOffset, "M306");
  const CliResult result = RunCli({"upload", Write(file), "--port", device});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("nothing was sent"), std::string::npos) << result.err;
  EXPECT_TRUE(Recorded().empty());
}

// A project saved before a layout was chosen has a panel header without a key map: as the
// editor left it at start-up (0xFF) or after a display-mode switch (zeros). No panel gets it.
TEST_F(UploadToSimulator, ProjectWithoutALayoutSendsNothingAndExits2WithItsReason) {
  const std::string device = StartPanel();
  for (const std::uint8_t blank : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
    SCOPED_TRACE(static_cast<int>(blank));
    Bytes file = Project(0);
    std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(kHeaderOffset), kRecordBytes, blank);
    const CliResult result = RunCli({"upload", Write(file), "--port", device});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find("no keypad layout"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nothing was sent"), std::string::npos) << result.err;
    EXPECT_TRUE(Recorded().empty());
  }
}

// A port that cannot be opened ends the command at once: no handshake is sent or waited for.
TEST_F(UploadToSimulator, APortThatCannotBeOpenedEndsAtOnceWithItsReason) {
  const CliResult result =
      RunCli({"upload", Write(Project(0)), "--port", dir_.file("no-such-tty")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("cannot open " + dir_.file("no-such-tty") + ": no such device"),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("nothing was sent"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("介面設備無回應"), std::string::npos) << "it waited for a panel";
  EXPECT_EQ(result.out, "");
}

TEST_F(UploadToSimulator, PortCom3IsTheEditorsCom3) {
  const Bytes file = Project(0);
  const ComPortVariable com3(3, StartPanel());
  const CliResult result = RunCli({"upload", Write(file), "--port", "COM3"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(Recorded(), ExpectedFrames(file, false, true));
}

// The panel is loaded; words about it that cannot be written do not undo that.
TEST_F(UploadToSimulator, UnwritableOutputKeepsTheOutcome) {
  const std::string device = StartPanel();
  const CliResult result = RunCli({"upload", Write(Project(0)), "--port", device}, "/dev/full");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_NE(result.err.find("warning: cannot write to standard output"), std::string::npos)
      << result.err;
  EXPECT_EQ(Recorded().size(), 65 * kFrame);
}

TEST(UploadUsage, PortIsRequired) {
  TempDir dir;
  WriteFileBytes(dir.file("p.qfe"), NewProjectFile(13));
  const CliResult result = RunCli({"upload", dir.file("p.qfe")});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("--port"), std::string::npos);
}

}  // namespace
}  // namespace qf40::cli_test
