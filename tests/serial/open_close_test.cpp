/*
 * Checks how SerialPort opens and closes a device. The fixture's port opens the slave side of a
 * fresh pseudo-terminal, so the tests can drive both ends. Each failed open is checked three ways:
 * the returned OpenResult, LastOpenFailure, and the messages recorded by a MessageLog, using
 * ExpectMessages and OpenFailedMessages. ExpectClosed then checks that the port behaves as closed.
 * Checks that depend on privileges or on a session's controlling terminal run in a forked child,
 * which reports its result through its exit status.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <optional>

#include "serial/line_control.h"
#include "serial/port_fixture.h"
#include "support/com_port_variable.h"

namespace qf40::serial::testing {
namespace {

using Icon = PortMessage::Icon;
using Kind = PortMessage::Kind;
using test_support::ComPortVariable;

// Fails the test if the sizes differ, then compares the lists pair by pair. SameMessage compares
// only text, caption, icon and detail, so the kind, path and failure fields in `expected` are not
// checked here.
void ExpectMessages(const std::vector<PortMessage>& actual,
                    const std::vector<PortMessage>& expected) {
  // ASSERT returns from this helper on a size mismatch, so the loop below never indexes past the
  // end of `actual`.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_TRUE(SameMessage(actual[i], expected[i]))
        << "message " << i << " is " << Describe(actual[i]) << ", expected "
        << Describe(expected[i]);
  }
}

// Both messages name the device and carry the failure kind, so the window can say why in its
// own language.
std::vector<PortMessage> OpenFailedMessages(const std::string& path, const std::string& reason,
                                            OpenFailure failure) {
  // The two messages come in this order: the error-icon message naming the path, then the
  // information-icon message with its caption. Both carry the same reason as their detail.
  return {
      {"Can't open " + path + "!", "", Icon::Error, reason, Kind::OpenFailed, path, failure},
      {"無法開啟 COM 連接埠", "錯誤", Icon::Information, reason, Kind::OpenFailed, path, failure}};
}

// The result says what the messages say, without anyone reading their text.
void ExpectFailure(const OpenResult& result, OpenFailure failure, const std::string& path,
                   const std::string& reason) {
  EXPECT_FALSE(result.Opened());
  EXPECT_EQ(result.failure, failure);
  EXPECT_EQ(result.devicePath, path);
  EXPECT_EQ(result.reason, reason);
}

// A port that did not open behaves as closed: nothing goes out, nothing comes in, close is free.
void ExpectClosed(SerialPort& port) {
  EXPECT_FALSE(port.IsOpen());
  // The byte value is arbitrary; only the refusal matters.
  const std::uint8_t byte = 0x55;
  EXPECT_FALSE(port.SendBytes(&byte, 1));
  EXPECT_EQ(port.ReceivedCount(), 0);
  // Draining and closing a port that never opened must return without blocking, or the test hangs
  // here.
  port.DrainOutput();
  port.ClosePort();
}

using OpenPort = PortOnPty;

TEST_F(OpenPort, OpensAPseudoTerminalQuietly) {
  const OpenResult result = OpenDefault();
  EXPECT_TRUE(result.Opened());
  EXPECT_EQ(result.devicePath, pty.SlavePath());
  EXPECT_EQ(result.reason, "");
  EXPECT_TRUE(port.IsOpen());
  EXPECT_TRUE(port.Receiving());
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::None);
  // 19200 is the rate kPortDefaults selects, as read back by BaudRate.
  EXPECT_EQ(port.BaudRate(), 19200u);
  EXPECT_EQ(port.DevicePath(), pty.SlavePath());
  EXPECT_TRUE(log.Messages().empty());
}

// Formats a case label as "rate bits/parity code/stop code", used only in SCOPED_TRACE output.
std::string Describe(const LineSettings& s) {
  return std::to_string(BaudRateOf(s.baud)) + " " + std::to_string(DataBitCount(s.dataBits)) + "/" +
         std::to_string(ParityCode(s.parity)) + "/" + std::to_string(StopBitsCode(s.stopBits));
}

TEST_F(OpenPort, SetsRawModeAndEveryListedLineSetting) {
  std::vector<LineSettings> cases;
  // One case per listed rate, with every other field left at its default through the designated
  // initializer. Dereferencing BaudOfRate relies on each listed rate mapping back to a Baud.
  for (std::uint32_t rate : kBaudRates) cases.push_back({.baud = *BaudOfRate(rate)});
  cases.push_back({Baud::k19200, Parity::Even, DataBits::Seven, StopBits::One});
  cases.push_back({Baud::k9600, Parity::Odd, DataBits::Seven, StopBits::Two});
  cases.push_back({Baud::k4800, Parity::Even, DataBits::Eight, StopBits::Two});
  for (const LineSettings& c : cases) {
    SCOPED_TRACE(Describe(c));
    // Each case starts from a closed port, so the settings read back belong to this open alone.
    port.ClosePort();
    ASSERT_TRUE(port.OpenPort(c).Opened());
    ASSERT_TRUE(port.IsOpen());
    EXPECT_EQ(port.BaudRate(), BaudRateOf(c.baud));
    // Reads the terminal through the test's own slave descriptor, which was opened before the port
    // took the device.
    const std::optional<LineState> state = ReadLineState(slave.Fd());
    ASSERT_TRUE(state);
    EXPECT_EQ(state->outputBaudRate, BaudRateOf(c.baud));
    EXPECT_EQ(state->inputBaudRate, BaudRateOf(c.baud));
    // A pseudo-terminal keeps neither data bits nor parity (it has no line to frame).
    EXPECT_EQ(state->stopBits, StopBitsCode(c.stopBits));
    EXPECT_FALSE(state->parityCheck) << "bytes with parity errors stay as received";
    EXPECT_TRUE(state->rawInput);
    EXPECT_TRUE(state->rawOutput);
    EXPECT_FALSE(state->softwareFlowControl);
    EXPECT_FALSE(state->hardwareFlowControl);
    EXPECT_TRUE(state->ignoresModemLines);
    EXPECT_TRUE(state->receiverOn);
    // With both the minimum count and the timeout at zero, a read returns at once with whatever is
    // waiting.
    EXPECT_EQ(state->minChars, 0);
    EXPECT_EQ(state->readTimeout, 0);
  }
  EXPECT_TRUE(log.Messages().empty());
}

TEST_F(OpenPort, RefusedLineSettingsCloseTheDeviceWithOneMessage) {
  struct Refused {
    LineSettings line;
    std::string reason;
  };
  // Only one and a half stop bits is a choice of the lists; the rest are values cast from
  // outside the enums.
  const Refused cases[] = {
      {{.stopBits = StopBits::OneAndHalf}, "one and a half stop bits are not available on Linux"},
      {{.stopBits = static_cast<StopBits>(3)}, "unknown stop-bit code 3"},
      {{.parity = static_cast<Parity>(3)}, "unknown parity code 3"},
      {{.dataBits = static_cast<DataBits>(2)}, "unknown data-bit item 2"},
      {{.baud = static_cast<Baud>(9)}, "unknown baud item 9"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.reason);
    // A fresh log and port for each case keep one case's messages out of the next case's list.
    // Only the information message is expected, not the error-icon one.
    MessageLog messages;
    SerialPort refused(messages.Sink());
    refused.SelectDevicePath(pty.SlavePath());
    // The case's own reason appears after this fixed prefix, as the detail of both the result and
    // the message.
    const std::string reason = "the device refused the line settings: " + c.reason;
    ExpectFailure(refused.OpenPort(c.line), OpenFailure::LineSettings, pty.SlavePath(), reason);
    EXPECT_EQ(refused.LastOpenFailure(), OpenFailure::LineSettings);
    ExpectMessages(messages.Messages(),
                   {{"無法開啟 COM 連接埠", "錯誤", Icon::Information, reason, Kind::OpenFailed,
                     pty.SlavePath(), OpenFailure::LineSettings}});
    ExpectClosed(refused);
    // Nothing is left holding the device.
    EXPECT_TRUE(OpenDefault().Opened());
    // Frees the device for the next case's refused port.
    port.ClosePort();
  }
}

TEST(OpenPortFailure, MissingDeviceOfAComPortGivesBothMessagesNamingThePath) {
  const std::string path = "/nonexistent/qf40-no-such-adapter";
  // Port number 5 resolves to `path` through the QF40_COM5 variable, set for the lifetime of com5.
  ComPortVariable com5(5, path);
  MessageLog log;
  SerialPort port(log.Sink());
  port.SetCurrentPortNumber(5);
  ExpectFailure(port.OpenPort(kPortDefaults), OpenFailure::NoSuchDevice, path, "no such device");
  EXPECT_EQ(port.LastOpenFailure(), OpenFailure::NoSuchDevice);
  // DevicePath reports the resolved path even though the open failed.
  EXPECT_EQ(port.DevicePath(), path);
  ExpectMessages(log.Messages(),
                 OpenFailedMessages(path, "no such device", OpenFailure::NoSuchDevice));
  ExpectClosed(port);
}

TEST(OpenPortFailure, SomethingThatIsNoTerminalIsRefused) {
  MessageLog log;
  SerialPort port(log.Sink());
  // /dev/null opens but is not a terminal, so the failure is NotSerialDevice rather than
  // NoSuchDevice.
  ExpectFailure(port.OpenDevice("/dev/null", kPortDefaults), OpenFailure::NotSerialDevice,
                "/dev/null", "not a serial device");
  ExpectMessages(log.Messages(), OpenFailedMessages("/dev/null", "not a serial device",
                                                    OpenFailure::NotSerialDevice));
  ExpectClosed(port);
}

// A chosen path holds until a port number is chosen again; then the number's device counts.
TEST(OpenPortChoice, APathHoldsUntilAPortNumberIsChosen) {
  PseudoTerminal first;
  PseudoTerminal second;
  ComPortVariable com2(2, second.SlavePath());
  SerialPort port([](const PortMessage&) {});
  port.SetCurrentPortNumber(2);
  // An explicit path takes precedence over port number 2's device.
  EXPECT_EQ(port.OpenDevice(first.SlavePath(), kPortDefaults).devicePath, first.SlavePath());
  EXPECT_EQ(port.OpenPort(kPortDefaults).devicePath, first.SlavePath()) << "a reopen keeps it";
  EXPECT_EQ(port.CurrentPortNumber(), 2);
  // Choosing a number again, even the same one, drops the chosen path, so the next open resolves
  // number 2 through its variable.
  port.SetCurrentPortNumber(2);
  EXPECT_EQ(port.OpenPort(kPortDefaults).devicePath, second.SlavePath());
  EXPECT_TRUE(port.IsOpen());
}

TEST_F(OpenPort, APortHeldByAnotherPortIsInUse) {
  OpenDefault();
  MessageLog otherLog;
  SerialPort other(otherLog.Sink());
  // The first port holds the device exclusively, so a second SerialPort on the same path is
  // refused.
  ExpectFailure(other.OpenDevice(pty.SlavePath(), kPortDefaults), OpenFailure::InUse,
                pty.SlavePath(), "in use by another program");
  ExpectMessages(
      otherLog.Messages(),
      OpenFailedMessages(pty.SlavePath(), "in use by another program", OpenFailure::InUse));
  ExpectClosed(other);
  EXPECT_TRUE(port.IsOpen()) << "the holder keeps its port";
}

TEST_F(OpenPort, ADeviceLockedByAnotherProgramIsInUse) {
  // Plays another program: it opens the slave without blocking and takes a non-blocking exclusive
  // flock.
  const int holder = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(OpenDefault().failure, OpenFailure::InUse);
  ExpectMessages(log.Messages(), OpenFailedMessages(pty.SlavePath(), "in use by another program",
                                                    OpenFailure::InUse));
  ::close(holder);
  // Closing the holder's descriptor releases its flock, so this open succeeds.
  OpenDefault();
  EXPECT_TRUE(port.IsOpen()) << "opens once the other program let go";
}

// Root opens anything: these checks run in a child process that gave up root. Empty when root
// could not be given up.
std::optional<bool> AsOrdinaryUser(const std::function<bool()>& check) {
  // A fork failure or a child that did not exit normally counts as a failed check (false), not as
  // a skip.
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // The group is dropped before the user, because after setuid the process could no longer
    // change its group. Exit status 77 is reserved for "could not drop root", and the parent maps
    // it to nullopt. _exit skips the exit handlers the child inherited from the test process.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
    ::_exit(check() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return false;
  if (WEXITSTATUS(status) == 77) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

TEST_F(OpenPort, PermissionDeniedIsToldApart) {
  // Mode 0600 gives other users no access, so the unprivileged child's open is denied.
  ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0600), 0);
  const std::optional<bool> toldApart = AsOrdinaryUser([this] {
    MessageLog childLog;
    SerialPort denied(childLog.Sink());
    const OpenResult result = denied.OpenDevice(pty.SlavePath(), kPortDefaults);
    const auto messages = childLog.Messages();
    const std::string reason = "permission denied — the user needs to be in the dialout group";
    // The exact reason, with its group hint, must appear in the result and as the detail of both
    // messages.
    return result.failure == OpenFailure::PermissionDenied && result.reason == reason &&
           messages.size() == 2 && messages[0].detail == reason && messages[1].detail == reason &&
           !denied.IsOpen();
  });
  if (!toldApart) GTEST_SKIP() << "cannot give up root here";
  EXPECT_TRUE(*toldApart) << "the refused open as an ordinary user was not told apart";
}

// Whatever the port set for the panel, the device is left as it was found: a wrong choice (a
// terminal someone types on) must not stay raw and silent after "Close".
TEST_F(OpenPort, EveryCloseRestoresTheLineSettingsTheDeviceHad) {
  // Builds settings unlike the port's raw ones: canonical input, echo, signals, CR-to-NL and
  // output processing at 9600. A restore to these can then be told apart from leaving the line
  // raw.
  termios cooked{};
  ASSERT_EQ(::tcgetattr(slave.Fd(), &cooked), 0);
  cooked.c_lflag |= ICANON | ECHO | ISIG;
  cooked.c_iflag |= ICRNL;
  cooked.c_oflag |= OPOST;
  ::cfsetispeed(&cooked, B9600);
  ::cfsetospeed(&cooked, B9600);
  ASSERT_EQ(::tcsetattr(slave.Fd(), TCSANOW, &cooked), 0);
  // Compares all four flag words and the output speed with the settings set up above.
  auto expectAsFound = [&] {
    termios now{};
    ASSERT_EQ(::tcgetattr(slave.Fd(), &now), 0);
    EXPECT_EQ(now.c_lflag, cooked.c_lflag);
    EXPECT_EQ(now.c_iflag, cooked.c_iflag);
    EXPECT_EQ(now.c_oflag, cooked.c_oflag);
    EXPECT_EQ(now.c_cflag, cooked.c_cflag);
    EXPECT_EQ(::cfgetospeed(&now), B9600);
  };

  ASSERT_TRUE(OpenDefault().Opened());
  termios open{};
  ASSERT_EQ(::tcgetattr(slave.Fd(), &open), 0);
  // Confirms the port really changed the line, so the later comparison proves a restore took
  // place.
  ASSERT_EQ(open.c_lflag & (ICANON | ECHO), 0u) << "raw while the port has it";
  port.ClosePort();
  expectAsFound();

  // Opened again, with other settings in between: still the device's own settings at the end.
  ASSERT_TRUE(OpenDefault().Opened());
  port.ClosePort();
  expectAsFound();
}

// The terminal the program was started from, by any name, and the console are no ports: the
// open is refused before anything about the terminal changes.
TEST(OpenPortFailure, TheUsersOwnTerminalIsRefused) {
  // A terminal private to this test, so the child can make it its controlling terminal.
  PseudoTerminal pty;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A session of its own whose controlling terminal is the pseudo-terminal, as in a shell.
    if (::setsid() < 0) ::_exit(10);
    // Opened without O_NOCTTY by a session leader that has no terminal, the slave becomes the
    // controlling terminal. tcgetsid matching the session id confirms this.
    const int own = ::open(pty.SlavePath().c_str(), O_RDWR);
    if (own < 0 || ::tcgetsid(own) != ::getsid(0)) ::_exit(11);
    termios before{};
    ::tcgetattr(own, &before);
    // `code` is 1 for /dev/tty and 2 for the slave's own name, and it is added into each failure
    // exit status.
    int code = 0;
    for (const std::string& path : {std::string("/dev/tty"), pty.SlavePath()}) {
      ++code;
      SerialPort port([](const PortMessage&) {});
      const OpenResult result = port.OpenDevice(path, kPortDefaults);
      termios after{};
      ::tcgetattr(own, &after);
      if (result.failure != OpenFailure::UserTerminal || port.IsOpen()) ::_exit(20 + code);
      if (result.reason != "the user's terminal or the console, not a serial port") {
        ::_exit(30 + code);
      }
      // The local and control flags must be unchanged, which shows the refusal came before any
      // change to the terminal.
      if (after.c_lflag != before.c_lflag || after.c_cflag != before.c_cflag) ::_exit(40 + code);
    }
    ::_exit(0);
  }
  int status = 0;
  // The child's exit status carries the verdict, decoded by the message below.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "10/11: no controlling terminal made; 2x: opened; 3x: reason; 4x: terminal changed "
         "(x: 1 /dev/tty, 2 its own name)";
}

// The exclusive hold must go with the close: a pseudo-terminal would otherwise stay locked
// against its own user while the other end lives.
TEST_F(OpenPort, AnOrdinaryUserOpensThePortAgainAfterClosingIt) {
  // Mode 0666 lets the unprivileged child open the slave.
  ASSERT_EQ(::chmod(pty.SlavePath().c_str(), 0666), 0);
  const std::optional<bool> reopened = AsOrdinaryUser([this] {
    SerialPort user([](const PortMessage&) {});
    user.SelectDevicePath(pty.SlavePath());
    user.OpenPort(kPortDefaults);
    const bool first = user.IsOpen();
    user.ClosePort();
    // This open is refused after the device was taken. It must still release the exclusive hold,
    // or the next open fails as in use.
    user.OpenPort({.stopBits = StopBits::OneAndHalf});  // refused after the device was taken
    user.OpenPort({.baud = Baud::k9600});
    // Passes only if the first open and the last open both left the port open.
    return first && user.IsOpen();
  });
  if (!reopened) GTEST_SKIP() << "cannot give up root here";
  EXPECT_TRUE(*reopened);
}

TEST_F(OpenPort, CloseIsFreeWhenClosedTwiceOrAfterAFailedOpen) {
  // Runs ClosePort on another thread and reports whether it finished within kGenerousWait.
  const auto closesPromptly = [this] {
    auto closing = std::async(std::launch::async, [this] { port.ClosePort(); });
    return closing.wait_for(kGenerousWait) == std::future_status::ready;
  };
  OpenDefault();
  EXPECT_TRUE(closesPromptly());
  EXPECT_TRUE(closesPromptly());
  EXPECT_FALSE(port.IsOpen());

  // A missing path makes the next open fail, so the following closes act on a port that never
  // opened.
  port.SelectDevicePath("/nonexistent/qf40-gone");
  OpenDefault();
  ASSERT_FALSE(port.IsOpen());
  EXPECT_TRUE(closesPromptly());
  EXPECT_TRUE(closesPromptly());
}

TEST_F(OpenPort, ReopeningDiscardsWhatWasReceived) {
  OpenDefault();
  pty.Write(ToBytes("stale answer"));
  // 12 is the length of "stale answer".
  ASSERT_TRUE(port.WaitReceived(12, kGenerousWait));
  port.ClosePort();
  port.OpenPort({Baud::k9600, Parity::Even, DataBits::Seven, StopBits::One});
  ASSERT_TRUE(port.IsOpen());
  EXPECT_EQ(port.ReceivedCount(), 0);
  EXPECT_EQ(port.BaudRate(), 9600u);
  const auto buffer = port.ReceiveBuffer();
  // Reopening zeroes the buffer contents as well as resetting the count.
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
  // ReceivedBytes reads from index 0, so "xy" at the start shows that the count restarted after
  // the reopen.
  EXPECT_EQ(ReceivedBytes(2), ToBytes("xy"));
  EXPECT_TRUE(log.Messages().empty());
}

}  // namespace
}  // namespace qf40::serial::testing
