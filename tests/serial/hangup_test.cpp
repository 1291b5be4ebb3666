#include <gtest/gtest.h>

#include "serial/port_fixture.h"

namespace qf40::serial::testing {
namespace {

using DeviceGoesAway = PortOnPty;

TEST_F(DeviceGoesAway, ReadingEndsWithOneMessageAndThePortCanBeOpenedAgain) {
  OpenDefault();
  pty.Write(ToBytes("bye"));
  ASSERT_TRUE(port.WaitReceived(3, kGenerousWait));

  pty.CloseMaster();
  // The receive thread ends instead of spinning on the hang-up.
  ASSERT_TRUE(Eventually([&] { return !port.Receiving(); }));
  EXPECT_TRUE(port.DeviceLost());
  EXPECT_TRUE(port.IsOpen()) << "open until the user closes it";

  // Sends after the loss fail without another message.
  const std::uint8_t frame[] = {0x0A, 0xAA};
  EXPECT_FALSE(port.SendBytes(frame, sizeof frame));
  port.DrainOutput();

  const auto messages = log.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "<CE-5>");
  EXPECT_EQ(messages[0].caption, "");
  EXPECT_EQ(messages[0].icon, PortMessage::Icon::Information);
  EXPECT_NE(messages[0].detail.find(pty.SlavePath()), std::string::npos) << messages[0].detail;
  EXPECT_NE(messages[0].detail.find("disconnected"), std::string::npos) << messages[0].detail;
  EXPECT_EQ(messages[0].kind, PortMessage::Kind::DeviceLost);
  EXPECT_EQ(messages[0].devicePath, pty.SlavePath()) << "the window names the lost device";

  // What came before the loss stays readable.
  Bytes kept(3);
  port.ReadBuffer(0, kept.data(), kept.size());
  EXPECT_EQ(kept, ToBytes("bye"));
  EXPECT_EQ(port.ReceivedCount(), 3);

  port.ClosePort();
  EXPECT_FALSE(port.IsOpen());

  // The adapter is back (as a new device node).
  PseudoTerminal replacement;
  port.SelectDevicePath(replacement.SlavePath());
  OpenDefault();
  ASSERT_TRUE(port.IsOpen());
  EXPECT_FALSE(port.DeviceLost());
  EXPECT_TRUE(port.Receiving());
  replacement.Write(ToBytes("hi"));
  EXPECT_EQ(ReceivedBytes(2), ToBytes("hi"));
  ASSERT_TRUE(port.SendBytes(frame, sizeof frame));
  EXPECT_EQ(replacement.Read(2), Bytes(frame, frame + 2));
  EXPECT_EQ(log.Messages().size(), 1u);
}

TEST_F(DeviceGoesAway, ANewOpenOfTheSameSerialPortAfterALossWorks) {
  OpenDefault();
  pty.CloseMaster();
  ASSERT_TRUE(Eventually([&] { return !port.Receiving(); }));
  // No close in between: opening replaces the lost device.
  PseudoTerminal replacement;
  port.SelectDevicePath(replacement.SlavePath());
  OpenDefault();
  ASSERT_TRUE(port.IsOpen());
  replacement.Write(ToBytes("ok"));
  EXPECT_EQ(ReceivedBytes(2), ToBytes("ok"));
  EXPECT_EQ(log.Messages().size(), 1u);
}

}  // namespace
}  // namespace qf40::serial::testing
