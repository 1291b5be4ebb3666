/*
 * Checks how the fixture port's receive thread fills its buffer from bytes that the test writes on
 * the master side. Bursts are appended in order, every byte value arrives unchanged, and a reset
 * restarts the count without clearing the buffer. Bytes past the buffer's end are dropped while
 * the count stays at the buffer size. Reads outside the buffer give zeros.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "serial/port_fixture.h"

namespace qf40::serial::testing {
namespace {

using Receiving = PortOnPty;

TEST_F(Receiving, BurstsLandOneAfterAnotherInOrder) {
  OpenDefault();
  pty.Write(ToBytes("abc"));
  // Waiting here ensures the second burst arrives after the first and is appended from index 3.
  ASSERT_TRUE(port.WaitReceived(3, kGenerousWait));
  pty.Write(ToBytes("defgh"));
  EXPECT_EQ(ReceivedBytes(8), ToBytes("abcdefgh"));

  // More than one read's worth arrives whole and in order.
  const Bytes burst = Sequence(200, 0x20);
  pty.Write(burst);
  Bytes expected = ToBytes("abcdefgh");
  expected.insert(expected.end(), burst.begin(), burst.end());
  EXPECT_EQ(ReceivedBytes(208), expected);
}

// Raw mode: a terminal in its default mode would hold bytes back until a newline, translate
// CR and LF, and act on control characters (^C, ^D, XON/XOFF, erase).
TEST_F(Receiving, EveryByteValueArrivesUntouched) {
  OpenDefault();
  const Bytes all = Sequence(256);
  pty.Write(all);
  EXPECT_EQ(ReceivedBytes(256), all);
  pty.Write(ToBytes("\r\n\x03\x04\x11\x13\x7f"));
  // 263 is the 256 earlier bytes plus the 7 control bytes.
  EXPECT_EQ(ReceivedBytes(263).size(), 263u);
  Bytes tail(7);
  port.ReadBuffer(256, tail.data(), tail.size());
  EXPECT_EQ(tail, ToBytes("\r\n\x03\x04\x11\x13\x7f"));
}

TEST_F(Receiving, AfterAResetNewBytesStartAtZeroAndOlderOnesStayReadable) {
  OpenDefault();
  pty.Write(ToBytes("ABCDEF"));
  ASSERT_TRUE(port.WaitReceived(6, kGenerousWait));
  // Only the count resets; the earlier bytes stay in the buffer.
  port.ResetReceived();
  EXPECT_EQ(port.ReceivedCount(), 0);
  pty.Write(ToBytes("OK"));
  EXPECT_EQ(ReceivedBytes(2), ToBytes("OK"));
  Bytes whole(6);
  port.ReadBuffer(0, whole.data(), whole.size());
  // "OK" overwrote the first two bytes of "ABCDEF".
  EXPECT_EQ(whole, ToBytes("OKCDEF"));
}

TEST_F(Receiving, BytesBeyondTheBufferAreDroppedAndTheCountStopsAt4096) {
  OpenDefault();
  const Bytes flood = Sequence(5000, 1);
  pty.Write(flood);
  ASSERT_TRUE(port.WaitReceived(4096, kGenerousWait));
  pty.Write(ToBytes("late"));
  // Once nothing waits on the slave, the port has read the rest of the flood and "late" off the
  // line, yet the count stays at 4096.
  ASSERT_TRUE(Eventually([&] { return slave.WaitingInput() == 0; }));
  EXPECT_EQ(port.ReceivedCount(), 4096);
  const auto buffer = port.ReceiveBuffer();
  EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), flood.begin()));
}

TEST_F(Receiving, ReadsOutsideTheBufferGiveZeros) {
  OpenDefault();
  pty.Write(ToBytes("xyz"));
  ASSERT_TRUE(port.WaitReceived(3, kGenerousWait));
  Bytes straddling(8, 0xEE);
  // The read straddles the end of the buffer. Its four in-range bytes were never written, so all
  // eight read as zero. The 0xEE fill shows the destination really was overwritten.
  port.ReadBuffer(kReceiveBufferSize - 4, straddling.data(), straddling.size());
  EXPECT_EQ(straddling, Bytes(8, 0));
  Bytes beyond(4, 0xEE);
  port.ReadBuffer(kReceiveBufferSize + 10, beyond.data(), beyond.size());
  EXPECT_EQ(beyond, Bytes(4, 0));
}

}  // namespace
}  // namespace qf40::serial::testing
