// The simulator as the attached device and as a panel pressing a key, exercised by the test
// transmit and the device emulation over a real pseudo-terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "device_roles.h"
#include "link/serial_link.h"
#include "protocol/clock.h"
#include "protocol/receive_thread.h"
#include "protocol/test_transmit.h"
#include "sim/sim_process.h"

namespace qf40::panelsim::test {
namespace {

using ::testing::ElementsAre;
using Bytes = std::vector<std::uint8_t>;

// Reads the whole file as bytes; a file not yet created gives an empty vector, so the polling
// checks can begin before the simulator has written its record.
Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds wait = 10s) {
  const auto end = std::chrono::steady_clock::now() + wait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(AttachedDevice, AnswersRequestsWithTheValueAndTakesWriteBacks) {
  // The answer carries the held value 0x7F as the two characters '7' and 'F' between the bytes
  // 0x02 and 0x03; a frame carrying "80" is instead taken as a write-back and gets no answer.
  AttachedDevice device(0x7F);
  EXPECT_THAT(device.OnRequest(Bytes{0x52, 0x31}).answer,
              ElementsAre(0x02, '0', '1', 'R', '0', '1', '7', 'F', 0x03));
  const auto writeBack = device.OnRequest(Bytes{0x02, '0', '1', 'W', '0', '1', '8', '0', 0x03});
  EXPECT_TRUE(writeBack.writeBack);
  EXPECT_TRUE(writeBack.answer.empty());
}

class SimulatorRoles : public ::testing::Test {
 protected:
  SimulatorRoles() {
    // Process id plus test name keep parallel runs and this fixture's tests out of each other's
    // folders.
    scratch_ = std::filesystem::temp_directory_path() /
               ("qf40-roles-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(scratch_);
  }
  ~SimulatorRoles() override {
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
  }
  std::string File(const std::string& name) const { return (scratch_ / name).string(); }

  // Starts the simulator and points the port at it.
  void Start(std::vector<std::string> args) {
    args.insert(args.end(), {"--record", File("record.bin")});
    sim_.emplace(scratch_.string(), args);
    // The first output line is the device path; ASSERT_FALSE only returns from Start, so the
    // calling test keeps running after a failed start.
    const std::string device = sim_->FirstLine();
    ASSERT_FALSE(device.empty()) << sim_->ErrorOutput();
    port_.SelectDevicePath(device);
  }

  std::filesystem::path scratch_;
  std::optional<SimProcess> sim_;
  serial::SerialPort port_;
  // Members are built in declaration order, so port_ must stay declared before link_, which is
  // built from it.
  SerialLink link_{port_};
  protocol::SteadyClock clock_;
};

protocol::TestSendInput Send(Bytes frame) {
  protocol::TestSendInput input;
  input.keyCurrent = true;
  input.frame = std::move(frame);
  return input;
}

TEST_F(SimulatorRoles, HoldFrameAndItsRelease) {
  Start({"--device-value", "00"});
  protocol::TestTransmitter transmitter(link_, clock_);
  transmitter.Press(kPortDefaults);
  transmitter.TestSend(Send({0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x33}));
  transmitter.Release();
  // Two 9-byte records: the sent frame plus 0xFF, then the release, the same frame with 0xFC, 0x00
  // as its last two bytes, plus 0xFF; 18 bytes means both have landed.
  ASSERT_TRUE(Eventually([&] { return ReadAll(File("record.bin")).size() >= 18; }));
  EXPECT_THAT(ReadAll(File("record.bin")),
              ElementsAre(0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x33, 0xFF,  //
                          0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF));
}

TEST_F(SimulatorRoles, ReadAdjustWriteWritesTheAdjustedValueBack) {
  Start({"--device-value", "7F"});
  protocol::TestTransmitter transmitter(link_, clock_);
  transmitter.Press(kPortDefaults);
  // Worked value: "7F" is 127, one step up gives 128, reported as "128" and written back as '8',
  // '0'; the record then holds the 2-byte request and the 9-byte write-back, 11 bytes.
  protocol::TestSendInput input = Send({0x52, 0x31});
  input.adjust = protocol::AdjustDirection::Up;
  input.step = 1;
  EXPECT_EQ(transmitter.TestSend(input).result, "128");
  ASSERT_TRUE(Eventually([&] { return ReadAll(File("record.bin")).size() >= 11; }));
  EXPECT_THAT(ReadAll(File("record.bin")),
              ElementsAre(0x52, 0x31, 0x02, '0', '1', 'W', '0', '1', '8', '0', 0x03));
  transmitter.Release();
}

// A panel presses key 1 every 600 ms: answered at once, not within the second after, and again
// after it.
TEST_F(SimulatorRoles, DeviceEmulationAnswersAPressedKeyOncePerSecond) {
  // Everything is 0xFF except record 0, which gets the transmit bytes at offset 8 and the reply at
  // offset 56.
  KeyTable table;
  std::ranges::fill(table.bytes(), std::uint8_t{0xFF});
  const Bytes tx = {0x03, 0x31, 0x32, 0x33};
  const Bytes rx = {0x02, 0x4F, 0x4B};
  std::ranges::copy(tx, table.record(0).begin() + 8);
  std::ranges::copy(rx, table.record(0).begin() + 56);
  {
    // Closing the stream at the end of this block flushes panel.qfe before the simulator reads it.
    std::ofstream project(File("panel.qfe"), std::ios::binary);
    project.write(reinterpret_cast<const char*>(table.bytes().data()),
                  static_cast<std::streamsize>(table.bytes().size()));
  }
  Start({"--press", File("panel.qfe") + ":1", "--press-every", "700"});
  ASSERT_TRUE(link_.Open(kPortDefaults));
  struct Quiet final : protocol::ReceiveListener {
    void ShowArriving(std::span<const std::uint8_t>) override {}
    void ShowMatch(std::span<const std::uint8_t>, const protocol::ChunkAnswer&) override {}
  } listener;
  protocol::ReceiveThread responder(link_, clock_, table, listener);
  // Presses at about 1.0, 1.7, 2.4 and 3.1 s: replies to the first and the third. Each press is
  // 300 ms or more inside or outside the reply window, for a loaded machine's delays.
  ASSERT_TRUE(Eventually([&] { return ReadAll(File("record.bin")).size() >= 6; }));
  // This wait spans the next press, which must go unanswered; a reply to it would push the record
  // past the six bytes compared below.
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  responder.Stop();
  EXPECT_EQ(ReadAll(File("record.bin")), (Bytes{0x02, 0x4F, 0x4B, 0x02, 0x4F, 0x4B}));
}

}  // namespace
}  // namespace qf40::panelsim::test
