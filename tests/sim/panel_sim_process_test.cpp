// The real qf40-panel-sim, driven over its pseudo-terminal by an independent client.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "sim/sim_process.h"
#include "sim/upload_frames.h"
#include "support/byte_expectations.h"
#include "support/case_name.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"

namespace qf40::panelsim::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using test_support::RawTerminal;
using test_support::ReadFileBytes;
using test_support::SameBytes;
using test_support::TempDir;
using test_support::WriteFileBytes;

// Runs the simulator in a fresh temporary folder for each test; sim_ stays null in tests that
// build their own SimProcess, and TearDown then has nothing to stop.
class PanelSimTest : public testing::Test {
 protected:
  // Every run must end in order; a sanitizer report in the simulator changes its exit status.
  void TearDown() override {
    if (sim_) {
      // Every simulator started through Start is stopped with SIGTERM and must exit with status 0.
      sim_->Signal(SIGTERM);
      EXPECT_EQ(sim_->WaitForExit(), 0) << sim_->ErrorOutput();
    }
    sim_.reset();
  }

  // Starts the simulator and waits for its device path.
  std::string Start(const std::vector<std::string>& args) {
    sim_ = std::make_unique<SimProcess>(scratch_.path().string(), args);
    // The first output line is the device path; EXPECT_THAT lets Start return it anyway, and the
    // caller's IsOpen assertion stops the test if it is unusable.
    const std::string device = sim_->FirstLine();
    EXPECT_THAT(device, testing::StartsWith("/dev/")) << sim_->ErrorOutput();
    return device;
  }

  TempDir scratch_;
  std::unique_ptr<SimProcess> sim_;
};

struct HandshakeCase {
  const char* name;
  std::vector<std::string> args;
  // The number of bytes the handshake answer must have; rightIdentity is checked only when the
  // answer is long enough to hold the identity.
  std::size_t length;
  bool rightIdentity;
};

void PrintTo(const HandshakeCase& c, std::ostream* os) {
  *os << c.name;
}

class HandshakeAnswer : public PanelSimTest, public testing::WithParamInterface<HandshakeCase> {};

TEST_P(HandshakeAnswer, HasTheAskedLengthAndIdentity) {
  const HandshakeCase& c = GetParam();
  RawTerminal client(Start(c.args));
  ASSERT_TRUE(client.IsOpen());
  client.Write(HandshakeFrame());

  const Bytes answer = client.Read(c.length);
  ASSERT_EQ(answer.size(), c.length);
  // With length 0 this check is what shows that no answer comes at all.
  EXPECT_TRUE(client.ReadFor(300ms).empty()) << "more than " << c.length << " bytes";
  // The identity fills answer bytes 7 to 16, so 17 bytes are needed to compare it; CutTo1 and None
  // skip the check.
  if (c.length >= 17) {
    EXPECT_EQ(Identity(answer) == ToBytes("KVX C-M305"), c.rightIdentity);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Options, HandshakeAnswer,
    testing::Values(HandshakeCase{"Full", {}, 116, true},
                    HandshakeCase{"BadIdentity", {"--bad-identity"}, 116, false},
                    HandshakeCase{"CutTo20", {"--handshake-len", "20"}, 20, true},
                    HandshakeCase{"CutTo1", {"--handshake-len", "1"}, 1, false},
                    HandshakeCase{"None", {"--handshake-len", "0"}, 0, false}),
    test_support::CaseName{});

struct DelayCase {
  const char* name;
  std::vector<std::string> args;
  std::chrono::milliseconds noEarlierThan;
};

void PrintTo(const DelayCase& c, std::ostream* os) {
  *os << c.name;
}

class SlotAnswerDelay : public PanelSimTest, public testing::WithParamInterface<DelayCase> {};

// The editor ignores what arrives within 30 ms of a slot frame; the answer must come later.
TEST_P(SlotAnswerDelay, OkComesNoEarlierThanTheDelay) {
  RawTerminal client(Start(GetParam().args));
  ASSERT_TRUE(client.IsOpen());
  // The clock starts before the write, so the measured time covers the answer delay as well as the
  // transfer.
  const auto sent = Clock::now();
  client.Write(EmptySlotFrame(0));
  EXPECT_EQ(client.Read(2), ToBytes("OK"));
  EXPECT_GE(Clock::now() - sent, GetParam().noEarlierThan);
}

INSTANTIATE_TEST_SUITE_P(Options, SlotAnswerDelay,
                         testing::Values(DelayCase{"Default", {}, 30ms},
                                         DelayCase{"Longer", {"--answer-delay", "400"}, 400ms}),
                         test_support::CaseName{});

// Frames to send ('H' a handshake, a number that slot's empty frame) and the answer expected
// to each: "OK", "NG", "header" (116 bytes) or "-" (nothing within a second).
struct Step {
  std::string frame;
  std::string answer;
};

struct UploadCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<Step> steps;
};

void PrintTo(const UploadCase& c, std::ostream* os) {
  *os << c.name;
}

// A handshake, then one empty frame for each of the 64 slots, 0 to 63, each answered OK: 65 steps.
std::vector<Step> WholeUpload() {
  std::vector<Step> steps = {{"H", "header"}};
  for (int slot = 0; slot < 64; ++slot) steps.push_back({std::to_string(slot), "OK"});
  return steps;
}

class Upload : public PanelSimTest, public testing::WithParamInterface<UploadCase> {};

TEST_P(Upload, AnswersEachFrameAsAsked) {
  // A 20 ms answer delay keeps the 65-step upload short; each case's own options follow it.
  std::vector<std::string> args = {"--answer-delay", "20"};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  RawTerminal client(Start(args));
  ASSERT_TRUE(client.IsOpen());
  int number = 0;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(++number) + ", frame " + step.frame);
    client.Write(step.frame == "H"
                     ? HandshakeFrame()
                     : EmptySlotFrame(static_cast<std::uint8_t>(std::stoi(step.frame))));
    if (step.answer == "-") {
      // Silence is checked for a whole second, so a late answer still fails the step.
      EXPECT_TRUE(client.ReadFor(1s).empty());
    } else if (step.answer == "header") {
      EXPECT_EQ(client.Read(116).size(), 116u);
    } else {
      EXPECT_EQ(client.Read(2), ToBytes(step.answer));
    }
  }
  // After the last step nothing more may arrive.
  EXPECT_TRUE(client.ReadFor(200ms).empty());
}

// Slot frames are counted from 1 after each handshake: --silent-at 3 leaves the third, slot 2,
// unanswered while slot 3 gets OK; --nak-at 2 refuses the second slot frame once and "2:2" twice,
// repeats of slot 1 being refused until the count is used up; with --nak-at 1 each handshake
// restarts the count, so the first slot frame after it is refused again.
INSTANTIATE_TEST_SUITE_P(
    Faults, Upload,
    testing::Values(
        UploadCase{"AllSlotsAcknowledged", {}, WholeUpload()},
        UploadCase{"SilentAt3",
                   {"--silent-at", "3"},
                   {{"H", "header"}, {"0", "OK"}, {"1", "OK"}, {"2", "-"}, {"3", "OK"}}},
        UploadCase{"NakAt2Once",
                   {"--nak-at", "2"},
                   {{"H", "header"}, {"0", "OK"}, {"1", "NG"}, {"1", "OK"}, {"2", "OK"}}},
        UploadCase{"NakAt2Twice",
                   {"--nak-at", "2:2"},
                   {{"H", "header"}, {"0", "OK"}, {"1", "NG"}, {"1", "NG"}, {"1", "OK"}}},
        UploadCase{"HandshakeStartsAgain",
                   {"--nak-at", "1"},
                   {{"H", "header"},
                    {"0", "NG"},
                    {"0", "OK"},
                    {"H", "header"},
                    {"0", "NG"},
                    {"0", "OK"}}}),
    test_support::CaseName{});

TEST_F(PanelSimTest, HangUpAtClosesTheLineAndEnds) {
  const fs::path link = scratch_.path() / "panel";
  // --hangup-at 2 answers the first slot frame and closes the line at the second.
  RawTerminal client(Start({"--hangup-at", "2", "--link", link.string()}));
  ASSERT_TRUE(client.IsOpen());
  client.Write(EmptySlotFrame(0));
  EXPECT_EQ(client.Read(2), ToBytes("OK"));
  client.Write(EmptySlotFrame(1));
  EXPECT_TRUE(client.WaitForHangUp());
  EXPECT_EQ(sim_->WaitForExit(), 0);
  // symlink_status looks at the link itself, so even a dangling link left behind would fail this
  // check.
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

TEST_F(PanelSimTest, RecordsEveryFrameRawWhateverTheNoiseAndPieces) {
  const fs::path record = scratch_.path() / "frames.bin";
  const Bytes earlier = ToBytes("from an earlier run\n");
  // The record already holds bytes from an earlier run, which must stay ahead of the new frames.
  WriteFileBytes(record.string(), earlier);
  RawTerminal client(Start({"--record", record.string(), "--verbose", "--answer-delay", "10"}));
  ASSERT_TRUE(client.IsOpen());

  const Bytes handshake = HandshakeFrame();
  // Five noise bytes, then a handshake split after its third byte across two writes.
  client.Write(Concat({ToBytes("noise"), Bytes(handshake.begin(), handshake.begin() + 3)}));
  client.Write(Bytes(handshake.begin() + 3, handshake.end()));
  ASSERT_EQ(client.Read(116).size(), 116u);

  const Bytes used = UsedSlotFrame(1);
  // Two bytes of a frame start sit between the empty slot frame and the first 50 bytes of the used
  // one; the rest follows 20 ms later, and both slot frames are answered OK.
  client.Write(Concat({EmptySlotFrame(0), {0x0A, 0xAA}, Bytes(used.begin(), used.begin() + 50)}));
  std::this_thread::sleep_for(20ms);
  client.Write(Bytes(used.begin() + 50, used.end()));
  EXPECT_EQ(client.Read(4), ToBytes("OKOK"));

  EXPECT_TRUE(SameBytes(ReadFileBytes(record.string()),
                        Concat({earlier, handshake, EmptySlotFrame(0), used})));
  const std::string log = sim_->ErrorOutput();
  EXPECT_THAT(log, testing::HasSubstr("slot frame 1: slot 0 in-use=0, answered OK"));
  EXPECT_THAT(log, testing::HasSubstr("slot frame 2: slot 1 in-use=1, answered OK"));
  // The verbose log numbers slot frames from 1 and reports each run of skipped noise: 5 bytes
  // before the handshake, 2 between the slot frames.
  EXPECT_THAT(log, testing::HasSubstr("skipped 5 byte(s)"));
  EXPECT_THAT(log, testing::HasSubstr("skipped 2 byte(s)"));
}

// A sender that stops in the middle of a frame must not make the panel swallow the start of
// its next frame.
TEST_F(PanelSimTest, IncompleteFrameIsDroppedAfterAPause) {
  RawTerminal client(Start({}));
  ASSERT_TRUE(client.IsOpen());
  const Bytes slot = EmptySlotFrame(4);
  client.Write(Bytes(slot.begin(), slot.begin() + 40));
  // The pause must make the simulator drop the 40 bytes it holds, so the handshake after it is
  // read from its own first byte.
  std::this_thread::sleep_for(1500ms);
  client.Write(HandshakeFrame());
  const Bytes answer = client.Read(116);
  ASSERT_EQ(answer.size(), 116u);
  EXPECT_EQ(Identity(answer), ToBytes("KVX C-M305"));
}

TEST_F(PanelSimTest, ServesOneClientAfterAnotherAndIdlesWithoutSpinning) {
  const std::string device = Start({});
  {
    // The first client is closed at the end of this block, before the idle check.
    RawTerminal first(device);
    ASSERT_TRUE(first.IsOpen());
    first.Write(HandshakeFrame());
    EXPECT_EQ(first.Read(116).size(), 116u);
  }
  // No client holds the device now; a pseudo-terminal master then reports a hang-up on every
  // poll unless the simulator deals with it.
  const auto cpuBefore = sim_->CpuTime();
  std::this_thread::sleep_for(1500ms);
  // Less than 500 ms of processor time over 1.5 s of idling.
  EXPECT_LT(sim_->CpuTime() - cpuBefore, 500ms) << "the simulator is busy while idle";

  // The second client reopens the same device and must still be served.
  RawTerminal second(device);
  ASSERT_TRUE(second.IsOpen());
  second.Write(EmptySlotFrame(0));
  EXPECT_EQ(second.Read(2), ToBytes("OK"));
}

struct StopCase {
  const char* name;
  int signal;  // 0: close the standard input instead
};

void PrintTo(const StopCase& c, std::ostream* os) {
  *os << c.name;
}

class Stop : public PanelSimTest, public testing::WithParamInterface<StopCase> {};

TEST_P(Stop, EndsCleanlyAndRemovesTheLink) {
  const fs::path link = scratch_.path() / "panel";
  const std::string device = Start({"--link", link.string()});
  // The link points at the device path the simulator printed, and the client below opens the
  // device through the link.
  EXPECT_EQ(fs::read_symlink(link), fs::path(device));
  {
    RawTerminal client(link.string());
    ASSERT_TRUE(client.IsOpen());
    client.Write(HandshakeFrame());
    EXPECT_EQ(Identity(client.Read(116)), ToBytes("KVX C-M305"));
  }
  if (GetParam().signal != 0) {
    sim_->Signal(GetParam().signal);
  } else {
    // Closing the simulator's standard input is the third way to stop it.
    sim_->CloseInput();
  }
  // All three ways end with status 0 and remove the link.
  EXPECT_EQ(sim_->WaitForExit(), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

INSTANTIATE_TEST_SUITE_P(Ways, Stop,
                         testing::Values(StopCase{"Sigterm", SIGTERM}, StopCase{"Sigint", SIGINT},
                                         StopCase{"InputEnds", 0}),
                         test_support::CaseName{});

// Only the end of the input stops the simulator; what is written to it is left unread.
TEST_F(PanelSimTest, BytesOnTheInputNeitherStopNorDisturbIt) {
  RawTerminal client(Start({}));
  ASSERT_TRUE(client.IsOpen());
  sim_->WriteInput("quit\n");
  client.Write(EmptySlotFrame(0));
  EXPECT_EQ(client.Read(2), ToBytes("OK"));
  // WaitForExit with a time-out gives an empty optional while the process is still running.
  EXPECT_FALSE(sim_->WaitForExit(200ms).has_value());
}

TEST_F(PanelSimTest, LinkReplacesAStaleSymbolicLink) {
  const fs::path link = scratch_.path() / "panel";
  // The link points at a device that does not exist; the simulator must replace it with a link to
  // its own device.
  fs::create_symlink("/dev/pts/does-not-exist", link);
  const std::string device = Start({"--link", link.string()});
  EXPECT_EQ(fs::read_symlink(link), fs::path(device));
}

TEST_F(PanelSimTest, LinkRefusesToReplaceAnythingButASymbolicLink) {
  const fs::path file = scratch_.path() / "notes.txt";
  WriteFileBytes(file.string(), ToBytes("keep me"));
  // Started directly, not through Start, so sim_ stays null and TearDown does nothing.
  SimProcess sim(scratch_.path().string(), {"--link", file.string()});
  EXPECT_EQ(sim.WaitForExit(), 1);
  // Status 1 and no device line within a second: the simulator stops before printing a device
  // path, names the file in its error output and leaves its contents alone.
  EXPECT_EQ(sim.FirstLine(1s), "");
  EXPECT_THAT(sim.ErrorOutput(), testing::HasSubstr(file.string()));
  EXPECT_THAT(sim.ErrorOutput(), testing::HasSubstr("not a symbolic link"));
  EXPECT_EQ(ReadFileBytes(file.string()), ToBytes("keep me"));
}

TEST_F(PanelSimTest, WrongCommandLineExitsWithUsageError) {
  SimProcess sim(scratch_.path().string(), {"--nak-at", "0"});
  // A count of 0 for --nak-at is refused as a usage error with status 2, and the message names the
  // option and points to --help.
  EXPECT_EQ(sim.WaitForExit(), 2);
  EXPECT_THAT(sim.ErrorOutput(), testing::HasSubstr("--nak-at"));
  EXPECT_THAT(sim.ErrorOutput(), testing::HasSubstr("--help"));
}

TEST_F(PanelSimTest, RecordFileThatCannotBeOpenedIsRefusedAtStart) {
  const fs::path record = scratch_.path() / "no-such-folder" / "frames.bin";
  SimProcess sim(scratch_.path().string(), {"--record", record.string()});
  // A record path inside a folder that does not exist stops the simulator at start with status 1,
  // and the message names the path.
  EXPECT_EQ(sim.WaitForExit(), 1);
  EXPECT_THAT(sim.ErrorOutput(), testing::HasSubstr(record.string()));
}

}  // namespace
}  // namespace qf40::panelsim::test
