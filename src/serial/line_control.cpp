// The only file that speaks termios2: <asm/termbits.h> must not meet <termios.h>.
#include "serial/line_control.h"

#include <asm/termbits.h>
#include <linux/major.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qf40::serial {
namespace {

// A UART that cannot hit a rate within this margin garbles the bytes.
constexpr double kBaudTolerance = 0.03;

// Retries while a signal interrupts the ioctl; any other error returns false with errno still set
// for the caller's message.
bool ReadTermios(int fd, termios2& t) {
  while (ioctl(fd, TCGETS2, &t) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The enums hold every other choice; values cast from outside them are refused as well.
bool Validate(const LineSettings& s, std::string& reason) {
  // The baud item indexes kBaudRates, so any value at or past its size is unknown.
  if (static_cast<std::size_t>(s.baud) >= kBaudRates.size()) {
    reason = "unknown baud item " + std::to_string(static_cast<int>(s.baud));
    return false;
  }
  if (s.dataBits != DataBits::Seven && s.dataBits != DataBits::Eight) {
    reason = "unknown data-bit item " + std::to_string(static_cast<int>(s.dataBits));
    return false;
  }
  if (ParityCode(s.parity) > ParityCode(Parity::Even)) {
    reason = "unknown parity code " + std::to_string(ParityCode(s.parity));
    return false;
  }
  // Checked before the code comparison, so this case always gets its own reason.
  if (s.stopBits == StopBits::OneAndHalf) {
    reason = "one and a half stop bits are not available on Linux";
    return false;
  }
  if (StopBitsCode(s.stopBits) > StopBitsCode(StopBits::Two)) {
    reason = "unknown stop-bit code " + std::to_string(StopBitsCode(s.stopBits));
    return false;
  }
  return true;
}

// Clears input translation, output processing and the line discipline so that bytes pass
// unchanged. A VMIN and VTIME of 0 make read return at once with whatever is there.
void MakeRaw(termios2& t) {
  t.c_iflag &= ~(IGNBRK | BRKINT | IGNPAR | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IUCLC | IXON |
                 IXOFF | IXANY | IMAXBEL);
  t.c_oflag &= ~(OPOST | ONLCR | OCRNL | ONOCR | ONLRET);
  t.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  // Kept in the line state although software flow control is off.
  t.c_cc[VSTART] = 0x11;
  t.c_cc[VSTOP] = 0x13;
}

void SetFrame(termios2& t, const LineSettings& s) {
  // Clears the output and input speed fields (the input ones sit IBSHIFT bits higher) and every
  // frame bit, so nothing of the earlier frame survives.
  t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT) | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  // BOTHER makes the kernel take c_ospeed and c_ispeed as plain numbers; CLOCAL ignores the modem
  // status lines and CREAD enables the receiver.
  t.c_cflag |= BOTHER | (BOTHER << IBSHIFT) | CLOCAL | CREAD;
  t.c_ospeed = BaudRateOf(s.baud);
  t.c_ispeed = BaudRateOf(s.baud);
  // Validate has already limited the data bits to seven or eight.
  t.c_cflag |= s.dataBits == DataBits::Seven ? CS7 : CS8;
  if (s.parity != Parity::None) {
    t.c_cflag |= PARENB;
    // Even parity is PARENB alone.
    if (s.parity == Parity::Odd) t.c_cflag |= PARODD;
  }
  // Bytes with a parity error are kept as received: input checking would turn them into 0.
  t.c_iflag &= ~INPCK;
  // CSTOPB stays clear for one stop bit.
  if (s.stopBits == StopBits::Two) t.c_cflag |= CSTOPB;
}

// A pseudo-terminal has no line: it always reports 8 data bits without parity.
bool IsPseudoTerminal(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  // Unix98 pseudo-terminal slaves use a range of majors starting at UNIX98_PTY_SLAVE_MAJOR.
  const unsigned deviceMajor = major(info.st_rdev);
  return deviceMajor >= UNIX98_PTY_SLAVE_MAJOR &&
         deviceMajor < UNIX98_PTY_SLAVE_MAJOR + UNIX98_PTY_MAJOR_COUNT;
}

// The kernel accepts a state it cannot meet and keeps what it can: compare what stuck.
bool Verify(int fd, const termios2& wanted, std::string& reason) {
  termios2 actual{};
  if (!ReadTermios(fd, actual)) {
    reason = std::string("reading them back failed: ") + std::strerror(errno);
    return false;
  }
  // Only the frame bits are compared; other flags the kernel may have changed are not checked.
  constexpr tcflag_t kFrame = CSIZE | PARENB | PARODD | CSTOPB;
  // A pseudo-terminal is let through because its frame is fixed whatever was asked.
  if ((actual.c_cflag & kFrame) != (wanted.c_cflag & kFrame) && !IsPseudoTerminal(fd)) {
    reason = "this combination of data bits, parity and stop bits is not supported";
    return false;
  }
  // The limit is 3% of the requested rate: at 9600 baud, a reported speed more than 288 away
  // fails.
  const double off =
      std::abs(static_cast<double>(actual.c_ospeed) - static_cast<double>(wanted.c_ospeed));
  if (off > kBaudTolerance * wanted.c_ospeed) {
    reason = std::to_string(wanted.c_ospeed) + " baud is not supported";
    return false;
  }
  return true;
}

}  // namespace

bool ApplyLineSettings(int fd, const LineSettings& settings, std::string& reason) {
  if (!Validate(settings, reason)) return false;
  // Starting from the device's current state keeps the fields this code does not set.
  termios2 t{};
  if (!ReadTermios(fd, t)) {
    reason = std::string("reading them failed: ") + std::strerror(errno);
    return false;
  }
  MakeRaw(t);
  SetFrame(t, settings);
  int result;
  // The empty body retries TCSETS2 for as long as a signal interrupts it.
  while ((result = ioctl(fd, TCSETS2, &t)) != 0 && errno == EINTR) {
  }
  if (result != 0) {
    reason = std::strerror(errno);
    return false;
  }
  // The ioctl succeeding is not enough; only the read-back shows whether the device took the frame
  // and the rate.
  return Verify(fd, t, reason);
}

// Reports the device's current state as plain numbers, or nothing when it cannot be read.
std::optional<LineState> ReadLineState(int fd) {
  termios2 t{};
  if (!ReadTermios(fd, t)) return std::nullopt;
  LineState s;
  s.outputBaudRate = t.c_ospeed;
  s.inputBaudRate = t.c_ispeed;
  switch (t.c_cflag & CSIZE) {
    case CS5:
      s.dataBits = 5;
      break;
    case CS6:
      s.dataBits = 6;
      break;
    case CS7:
      s.dataBits = 7;
      break;
    default:
      // CS8 lands here.
      s.dataBits = 8;
      break;
  }
  // 0 is no parity, 1 odd, 2 even.
  s.parity = (t.c_cflag & PARENB) == 0 ? 0 : (t.c_cflag & PARODD) != 0 ? 1 : 2;
  // Reports 2 when CSTOPB is set and 0 otherwise.
  s.stopBits = (t.c_cflag & CSTOPB) != 0 ? 2 : 0;
  s.parityCheck = (t.c_iflag & INPCK) != 0;
  // Checks a subset of the flags that MakeRaw clears, so a state MakeRaw produced reads as raw.
  s.rawInput = (t.c_lflag & (ICANON | ECHO | ECHONL | ISIG | IEXTEN)) == 0 &&
               (t.c_iflag & (ISTRIP | INLCR | IGNCR | ICRNL | PARMRK | IGNPAR)) == 0;
  s.rawOutput = (t.c_oflag & OPOST) == 0;
  s.softwareFlowControl = (t.c_iflag & (IXON | IXOFF)) != 0;
  s.hardwareFlowControl = (t.c_cflag & CRTSCTS) != 0;
  s.ignoresModemLines = (t.c_cflag & CLOCAL) != 0;
  s.receiverOn = (t.c_cflag & CREAD) != 0;
  s.minChars = t.c_cc[VMIN];
  s.readTimeout = t.c_cc[VTIME];
  return s;
}

}  // namespace qf40::serial
