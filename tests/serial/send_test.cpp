#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <thread>

#include "serial/port_fixture.h"

namespace qf40::serial::testing {
namespace {

using Sending = PortOnPty;

constexpr std::uint8_t kFrameByte = 0xA5;
constexpr std::uint8_t kFillByte = 'P';

// Fills the terminal's output until the device side (which nobody reads) takes no more.
void FillOutput(int fd) {
  const Bytes fill(1024, kFillByte);
  for (;;) {
    std::size_t round = 0;
    ssize_t n;
    while ((n = ::write(fd, fill.data(), fill.size())) > 0) round += static_cast<std::size_t>(n);
    if (round == 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::size_t CountOf(const Bytes& bytes, std::uint8_t value) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), value));
}

TEST_F(Sending, EveryByteValueGoesOutUntouched) {
  OpenDefault();
  Bytes frame = Sequence(256);
  frame.push_back('\n');  // would become CR LF with output processing on
  ASSERT_TRUE(port.SendBytes(frame.data(), static_cast<std::uint32_t>(frame.size())));
  port.DrainOutput();
  EXPECT_EQ(pty.Read(frame.size()), frame);
  EXPECT_TRUE(pty.Read(1, std::chrono::milliseconds(50)).empty());
  EXPECT_TRUE(log.Messages().empty());
}

TEST_F(Sending, AClosedPortSendsNothingAndSaysNothing) {
  const std::uint8_t byte = 1;
  EXPECT_FALSE(port.SendBytes(&byte, 1));
  port.DrainOutput();
  OpenDefault();
  port.ClosePort();
  EXPECT_FALSE(port.SendBytes(&byte, 1));
  EXPECT_TRUE(log.Messages().empty());
}

TEST_F(Sending, AWriteThatCannotLeaveGivesUpAtItsDeadlineAndCountsAsSent) {
  OpenDefault();  // 19200 baud: 1 ms per byte
  FillOutput(slave.Fd());
  const Bytes frame(200, kFrameByte);
  EXPECT_TRUE(port.SendBytes(frame.data(), static_cast<std::uint32_t>(frame.size())));

  const Bytes arrived = pty.ReadAvailable();
  EXPECT_GT(CountOf(arrived, kFillByte), 0u);
  EXPECT_LT(CountOf(arrived, kFrameByte), frame.size()) << "the write should have given up";

  // The port is fine once the line moves again.
  ASSERT_TRUE(port.SendBytes(frame.data(), static_cast<std::uint32_t>(frame.size())));
  EXPECT_EQ(pty.Read(frame.size()), frame);
  EXPECT_TRUE(log.Messages().empty());
}

TEST_F(Sending, At38400AWriteWaitsAsLongAsTheLineNeeds) {
  port.OpenPort({.baud = Baud::k38400});
  ASSERT_TRUE(port.IsOpen());
  FillOutput(slave.Fd());
  const Bytes frame(200, kFrameByte);
  Bytes arrived;
  std::thread device([&] {
    // Longer than any deadline of a 200-byte write at 19200 baud or faster.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto end = std::chrono::steady_clock::now() + kGenerousWait;
    while (CountOf(arrived, kFrameByte) < frame.size() && std::chrono::steady_clock::now() < end) {
      const Bytes more = pty.Read(1, std::chrono::milliseconds(100));
      const Bytes rest = pty.ReadAvailable();
      arrived.insert(arrived.end(), more.begin(), more.end());
      arrived.insert(arrived.end(), rest.begin(), rest.end());
    }
  });
  EXPECT_TRUE(port.SendBytes(frame.data(), static_cast<std::uint32_t>(frame.size())));
  device.join();
  EXPECT_EQ(CountOf(arrived, kFrameByte), frame.size());
}

// 38400 baud has no write deadline: a device that stops reading holds the write until a close
// from another thread ends it.
TEST_F(Sending, ACloseEndsAWriteBlockedAt38400) {
  ASSERT_TRUE(port.OpenPort({.baud = Baud::k38400}).Opened());
  FillOutput(slave.Fd());
  const Bytes frame(4096, kFrameByte);
  auto sending = std::async(std::launch::async, [&] {
    return port.SendBytes(frame.data(), static_cast<std::uint32_t>(frame.size()));
  });
  ASSERT_EQ(sending.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
      << "the write should be blocked";

  auto closing = std::async(std::launch::async, [&] { port.ClosePort(); });
  // Generous: on a loaded machine the writer may return a moment after the close does; without
  // the close it never returns.
  const bool ended = closing.wait_for(std::chrono::seconds(10)) == std::future_status::ready &&
                     sending.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  EXPECT_TRUE(ended) << "the close did not end the blocked write";
  // Unblocks a failed case, so that it fails instead of hanging.
  while (closing.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
    pty.ReadAvailable();
  }
  EXPECT_FALSE(port.IsOpen());
}

}  // namespace
}  // namespace qf40::serial::testing
