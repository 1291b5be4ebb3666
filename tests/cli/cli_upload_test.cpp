// qf40-cli upload against the panel simulator on a pseudo-terminal: the frames the panel
// receives, byte for byte, and the exit code and status text of every way an upload ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "support/bytes.h"
#include "support/panel_oracle.h"
#include "support/temp_dir.h"
#include "panel_frames.h"
#include "sim/sim_process.h"

namespace qf40::cli_test {
namespace {

using panelsim::test::SimProcess;
using namespace qf40::test_support;

constexpr std::size_t kFrame = 116;
constexpr std::size_t kPatchedHeaderByte = 75;  // outside identity and key map, sent as is

// A 3 x 4 project with keys 1 and 5 in use, slot 7 marked 0xFF and a header byte no template
// has.
Bytes Project(std::uint32_t modeWord) {
  Bytes file = NewProjectFile(13);
  for (int slot : {0, 4}) {
    const std::size_t at = RecordOffset(slot);
    for (std::size_t i = 0; i < kRecordBytes; ++i) {
      file[at + i] = static_cast<std::uint8_t>(i * 3 + static_cast<std::size_t>(slot) + 1);
    }
    file[at] = 1;
    file[at + 2] = static_cast<std::uint8_t>(slot);
  }
  file[RecordOffset(0) + 1] = 11;  // "1 ON", "OFF" and "2 ON" as key 1 shows them
  file[RecordOffset(0) + 112] = 22;
  file[RecordOffset(0) + 113] = 33;
  file[RecordOffset(7)] = 0xFF;
  file[kHeaderOffset + kPatchedHeaderByte] = 0x99;
  PutUint32(file, kModeOffset, modeWord);
  return file;
}

// The frames an editor sends for `file`, from the wire description: an ordinary file's header
// is its layout's template, every other keeps its own; slot 63 carries the panel's answer
// bytes; only an advanced file sends the "OFF" and "2 ON" box values.
Bytes ExpectedFrames(const Bytes& file, bool advanced, bool ordinary) {
  Bytes table(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kTableBytes));
  if (ordinary) {
    const Record header = HeaderOf(13);
    std::copy(header.begin(), header.end(), table.begin() + kHeaderOffset);
  }
  const auto answer = panelsim::HandshakeAnswer(false);
  table[kHeaderOffset] = 1;
  for (std::size_t j = 0; j < kFrame; ++j) {
    if (j <= 21 || j >= 80) table[kHeaderOffset + j + 2] = answer[j];
  }
  const std::uint8_t on1 = table[1], off = table[112], on2 = table[113];

  Bytes frames = {0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xFE, 0x00, 'R', 'E', 'A', 'D', '-', 'E', '@'};
  frames.resize(kFrame, 0xFF);
  for (int slot = 0; slot < 64; ++slot) {
    const std::size_t r = RecordOffset(slot);
    Bytes frame = {0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xF4};
    if (table[r] == 1) {
      frame.insert(frame.end(), table.begin() + static_cast<std::ptrdiff_t>(r + 2),
                   table.begin() + static_cast<std::ptrdiff_t>(r + 108));
      frame.insert(frame.end(), {table[r + 108], advanced ? off : std::uint8_t{1},
                                 advanced ? on2 : std::uint8_t{1}, table[r + 111]});
    } else {
      frame.push_back(static_cast<std::uint8_t>(slot));
      frame.resize(112, 0xFF);
      frame.insert(frame.end(),
                   {on1, advanced ? off : std::uint8_t{1}, advanced ? on2 : std::uint8_t{1}, 0xFF});
    }
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  return frames;
}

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
  EXPECT_EQ(Recorded().size(), c.framesReceived * kFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Panel, UploadFailures,
    testing::Values(FailureCase{"BadIdentity", {"--bad-identity"}, "版本錯誤!!", 1},
                    FailureCase{"RefusedTwice", {"--nak-at", "5:2"}, "載入失敗!!", 1 + 4 + 2},
                    FailureCase{"Silent", {"--silent-at", "3"}, "介面設備無回應", 1 + 3},
                    FailureCase{"HangUp", {"--hangup-at", "10"}, "介面設備無回應", 1 + 10},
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

TEST_F(UploadToSimulator, MissingDeviceSaysWhyAndEndsWithoutAnswer) {
  const CliResult result =
      RunCli({"upload", Write(Project(0)), "--port", dir_.file("no-such-tty")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("no such device"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("介面設備無回應"), std::string::npos);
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
