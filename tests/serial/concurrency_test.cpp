// Several threads on one port, as the editor has them: the UI thread opening, closing and
// sending, the receive thread appending, the test dialog's thread polling and resetting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "serial/port_fixture.h"

namespace qf40::serial::testing {
namespace {

using SharedPort = PortOnPty;

TEST_F(SharedPort, APollingThreadSurvivesReopensWhileBytesArrive) {
  std::atomic<bool> stop{false};
  std::atomic<long> rounds{0};
  std::atomic<long> seen{0};
  std::thread poller([&] {
    Bytes window(64);
    const std::uint8_t answer[] = {'O', 'K'};
    for (long round = 0; !stop.load(); round = ++rounds) {
      seen += port.ReceivedCount();
      port.ReadBuffer(0, window.data(), window.size());
      if (round % 16 == 0) seen += port.ReceiveBuffer()[0];
      if (round % 32 == 0) port.ResetReceived();
      if (round % 64 == 0) {
        port.DrainOutput();
        port.SendBytes(answer, sizeof answer);
      }
      port.WaitReceived(1, std::chrono::milliseconds(1));
      seen += port.BaudRate() + port.IsOpen();
    }
  });
  EXPECT_TRUE(Eventually([&] { return rounds.load() > 0; }));
  const Baud rates[] = {Baud::k19200, Baud::k9600, Baud::k38400, Baud::k1200};
  for (int i = 0; i < 40; ++i) {
    port.OpenPort({.baud = rates[i % 4]});
    EXPECT_TRUE(port.IsOpen());
    pty.Write(ToBytes("frame"));
    port.WaitReceived(5, std::chrono::milliseconds(20));
    pty.ReadAvailable();  // keep the device's input from filling up
    port.ClosePort();
  }
  stop = true;
  poller.join();
  EXPECT_TRUE(log.Messages().empty());
}

// The device sends 1, 2, ..., 250, 1, 2, ... without a zero, into a buffer zeroed at open; a
// reader that resets at random moments must always find a gapless run below the count.
TEST_F(SharedPort, EveryCountedByteIsInPlaceWhileAnotherThreadResets) {
  OpenDefault();
  std::atomic<bool> done{false};
  std::atomic<long> checks{0};
  std::thread device([&] {
    Bytes stream;
    for (int i = 0; i < 60000; ++i) stream.push_back(static_cast<std::uint8_t>(i % 250 + 1));
    // The stream once, then again (it ends on 250, so it goes on without a gap) until the reader
    // has checked a few hundred runs: on a busy machine it may get no core while the first
    // stream passes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
      for (std::size_t at = 0; at < stream.size(); at += 37) {
        const auto end = std::min(stream.size(), at + 37);
        pty.Write(
            Bytes(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(end)));
      }
    } while (checks.load() < 200 && std::chrono::steady_clock::now() < deadline);
    done = true;
  });
  Bytes run(kReceiveBufferSize);
  std::string fault;
  while (!done.load() && fault.empty()) {
    port.ResetReceived();
    for (int k = 0; k < 20 && fault.empty(); ++k) {
      const auto count = static_cast<std::size_t>(port.ReceivedCount());
      if (count == 0) continue;
      port.ReadBuffer(0, run.data(), count);
      if (run[0] == 0) fault = "counted byte 0 not in place";
      for (std::size_t i = 1; i < count && fault.empty(); ++i) {
        if (run[i] != run[i - 1] % 250 + 1) {
          fault = "gap at offset " + std::to_string(i) + " of " + std::to_string(count);
        }
      }
      ++checks;
    }
  }
  device.join();
  EXPECT_EQ(fault, "");
  EXPECT_GT(checks.load(), 0);
}

}  // namespace
}  // namespace qf40::serial::testing
