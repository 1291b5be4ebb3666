#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <optional>

#include "serial/line_control.h"
#include "serial/port_fixture.h"

namespace qf40::serial::testing {
namespace {

using Icon = PortMessage::Icon;

void ExpectMessages(const std::vector<PortMessage>& actual,
                    const std::vector<PortMessage>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(SameMessage(actual[i], expected[i]))
        << "message " << i << " is " << Describe(actual[i]) << ", expected "
        << Describe(expected[i]);
  }
}

std::vector<PortMessage> OpenFailedMessages(const std::string& path, const std::string& reason) {
  return {{"Can't open " + path + "!", "", Icon::Error, reason},
          {"無法開啟 COM 連接埠", "錯誤", Icon::Information, reason}};
}

// A port that did not open behaves as closed: nothing goes out, nothing comes in, close is free.
void ExpectClosed(SerialPort& port) {
  EXPECT_FALSE(port.IsOpen());
  const std::uint8_t byte = 0x55;
  EXPECT_FALSE(port.SendBytes(&byte, 1));
  EXPECT_EQ(port.ReceivedCount(), 0);
  port.DrainOutput();
  port.ClosePort();
}

using OpenPort = PortOnPty;

TEST_F(OpenPort, OpensAPseudoTerminalQuietly) {
  OpenDefault();
  EXPECT_TRUE(port.IsOpen());
  EXPECT_TRUE(port.Receiving());
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::None);
  EXPECT_EQ(port.BaudRate(), 19200u);
  EXPECT_EQ(port.DevicePath(), pty.SlavePath());
  EXPECT_TRUE(log.Messages().empty());
}

struct LineCase {
  std::uint32_t baud;
  std::uint8_t dataBits, parity, stopBits;
};

TEST_F(OpenPort, SetsRawModeAndEveryListedLineSetting) {
  const LineCase cases[] = {
      {1200, 8, 0, 0},  {1800, 8, 0, 0},  {2400, 8, 0, 0},  {4800, 8, 0, 0},
      {7200, 8, 0, 0},  {9600, 8, 0, 0},  {14400, 8, 0, 0}, {19200, 8, 0, 0},
      {38400, 8, 0, 0}, {19200, 7, 2, 0}, {9600, 7, 1, 2},  {4800, 8, 2, 2},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.baud) + " " + std::to_string(c.dataBits) + "/" +
                 std::to_string(c.parity) + "/" + std::to_string(c.stopBits));
    port.ClosePort();
    port.OpenPort(c.baud, c.dataBits, c.parity, c.stopBits);
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.BaudRate(), c.baud);
    const std::optional<LineState> state = ReadLineState(slave.Fd());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->outputBaudRate, c.baud);
    EXPECT_EQ(state->inputBaudRate, c.baud);
    // A pseudo-terminal keeps neither data bits nor parity (it has no line to frame).
    EXPECT_EQ(state->stopBits, c.stopBits);
    EXPECT_FALSE(state->parityCheck) << "bytes with parity errors stay as received";
    EXPECT_TRUE(state->rawInput);
    EXPECT_TRUE(state->rawOutput);
    EXPECT_FALSE(state->softwareFlowControl);
    EXPECT_FALSE(state->hardwareFlowControl);
    EXPECT_TRUE(state->ignoresModemLines);
    EXPECT_TRUE(state->receiverOn);
    EXPECT_EQ(state->minChars, 0);
    EXPECT_EQ(state->readTimeout, 0);
  }
  EXPECT_TRUE(log.Messages().empty());
}

TEST_F(OpenPort, RefusedLineSettingsCloseTheDeviceWithOneMessage) {
  struct Refused {
    LineCase line;
    std::string reason;
  };
  const Refused cases[] = {
      {{19200, 8, 0, kStopOneAndHalf}, "one and a half stop bits are not available on Linux"},
      {{19200, 8, 0, 3}, "unknown stop-bit code 3"},
      {{19200, 8, 3, 0}, "unknown parity code 3"},
      {{19200, 6, 0, 0}, "unsupported data bits 6 (7 or 8)"},
      {{0, 8, 0, 0}, "unsupported baud rate 0"},
      {{115200, 8, 0, 0}, "unsupported baud rate 115200"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.reason);
    MessageLog messages;
    SerialPort refused(messages.Sink());
    refused.OpenPort(c.line.baud, c.line.dataBits, c.line.parity, c.line.stopBits);
    EXPECT_EQ(refused.LastOpenFailure(), OpenFailure::LineSettings);
    ExpectMessages(messages.Messages(), {{"無法開啟 COM 連接埠", "錯誤", Icon::Information,
                                          "the device refused the line settings: " + c.reason}});
    ExpectClosed(refused);
    // Nothing is left holding the device.
    port.OpenPort(19200, 8, 0, 0);
    EXPECT_TRUE(port.IsOpen());
    port.ClosePort();
  }
}

TEST(OpenPortFailure, MissingDeviceGivesBothMessagesNamingThePath) {
  const std::string path = "/nonexistent/qf40-no-such-adapter";
  ComPortVariable com5(5, path);
  MessageLog log;
  SerialPort port(log.Sink());
  port.SetCurrentPortNumber(5);
  port.OpenPort(19200, 8, 0, 0);
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::NoSuchDevice);
  EXPECT_EQ(port.DevicePath(), path);
  ExpectMessages(log.Messages(), OpenFailedMessages(path, "no such device"));
  ExpectClosed(port);
}

TEST(OpenPortFailure, SomethingThatIsNoTerminalIsRefused) {
  ComPortVariable com1(1, "/dev/null");
  MessageLog log;
  SerialPort port(log.Sink());
  port.OpenPort(19200, 8, 0, 0);
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::Other);
  ExpectMessages(log.Messages(), OpenFailedMessages("/dev/null", "not a serial device"));
  ExpectClosed(port);
}

TEST_F(OpenPort, APortHeldByAnotherPortIsInUse) {
  OpenDefault();
  MessageLog otherLog;
  SerialPort other(otherLog.Sink());
  other.OpenPort(19200, 8, 0, 0);
  EXPECT_EQ(other.LastOpenFailure(), OpenFailure::InUse);
  ExpectMessages(otherLog.Messages(),
                 OpenFailedMessages(pty.SlavePath(), "in use by another program"));
  ExpectClosed(other);
  EXPECT_TRUE(port.IsOpen()) << "the holder keeps its port";
}

TEST_F(OpenPort, ADeviceLockedByAnotherProgramIsInUse) {
  const int holder = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  OpenDefault();
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::InUse);
  ExpectMessages(log.Messages(), OpenFailedMessages(pty.SlavePath(), "in use by another program"));
  ::close(holder);
  OpenDefault();
  EXPECT_TRUE(port.IsOpen()) << "opens once the other program let go";
}

// Root opens anything: these checks run in a child process that gave up root. Empty when root
// could not be given up.
std::optional<bool> AsOrdinaryUser(const std::function<bool()>& check) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
  if (WEXITSTATUS(status) == 77) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

TEST_F(OpenPort, PermissionDeniedIsToldApart) {
  ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0600), 0);
  const std::optional<bool> toldApart = AsOrdinaryUser([] {
    MessageLog childLog;
    SerialPort denied(childLog.Sink());
    denied.OpenPort(19200, 8, 0, 0);
    const auto messages = childLog.Messages();
    const std::string reason = "permission denied — the user needs to be in the dialout group";
    return denied.LastOpenFailure() == OpenFailure::PermissionDenied && messages.size() == 2 &&
           messages[0].detail == reason && messages[1].detail == reason && !denied.IsOpen();
  });
  if (!toldApart) GTEST_SKIP() << "cannot give up root here";
  EXPECT_TRUE(*toldApart) << "the refused open as an ordinary user was not told apart";
}

// The exclusive hold must go with the close: a pseudo-terminal would otherwise stay locked
// against its own user while the other end lives.
TEST_F(OpenPort, AnOrdinaryUserOpensThePortAgainAfterClosingIt) {
  ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0);
  const std::optional<bool> reopened = AsOrdinaryUser([] {
    SerialPort user([](const PortMessage&) {});
    user.OpenPort(19200, 8, 0, 0);
    const bool first = user.IsOpen();
    user.ClosePort();
    user.OpenPort(19200, 8, 0, kStopOneAndHalf);  // refused after the device was taken
    user.OpenPort(9600, 8, 0, 0);
    return first && user.IsOpen();
  });
  if (!reopened) GTEST_SKIP() << "cannot give up root here";
  EXPECT_TRUE(*reopened);
}

TEST_F(OpenPort, CloseIsFreeWhenClosedTwiceOrAfterAFailedOpen) {
  const auto closesPromptly = [this] {
    auto closing = std::async(std::launch::async, [this] { port.ClosePort(); });
    return closing.wait_for(kGenerousWait) == std::future_status::ready;
  };
  OpenDefault();
  EXPECT_TRUE(closesPromptly());
  EXPECT_TRUE(closesPromptly());
  EXPECT_FALSE(port.IsOpen());

  ComPortVariable missing(1, "/nonexistent/qf40-gone");
  OpenDefault();
  ASSERT_FALSE(port.IsOpen());
  EXPECT_TRUE(closesPromptly());
  EXPECT_TRUE(closesPromptly());
}

TEST_F(OpenPort, ReopeningDiscardsWhatWasReceived) {
  OpenDefault();
  pty.Write(ToBytes("stale answer"));
  ASSERT_TRUE(port.WaitReceived(12, kGenerousWait));
  port.ClosePort();
  port.OpenPort(9600, 7, kParityEven, kStopOne);
  ASSERT_TRUE(port.IsOpen());
  EXPECT_EQ(port.ReceivedCount(), 0);
  EXPECT_EQ(port.BaudRate(), 9600u);
  const auto buffer = port.ReceiveBuffer();
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == 0; }));
}

TEST_F(OpenPort, OpeningAnOpenPortReplacesItWithoutHoldingTheDevice) {
  OpenDefault();
  pty.Write(ToBytes("abc"));
  ASSERT_TRUE(port.WaitReceived(3, kGenerousWait));
  OpenDefault();  // would fail as "in use" if the first open still held the lock
  ASSERT_TRUE(port.IsOpen());
  EXPECT_EQ(port.ReceivedCount(), 0);
  pty.Write(ToBytes("xy"));
  EXPECT_EQ(ReceivedBytes(2), ToBytes("xy"));
  EXPECT_TRUE(log.Messages().empty());
}

}  // namespace
}  // namespace qf40::serial::testing
