// qf40-cli respond: stands in for the device a loaded panel talks to, without a window.
#include <signal.h>

#include <QCommandLineParser>
#include <cstdio>
#include <mutex>

#include "cli_text.h"
#include "commands.h"
#include "link/serial_link.h"
#include "model/list_items.h"
#include "model/project_document.h"
#include "port_choice.h"
#include "protocol/clock.h"
#include "protocol/receive_thread.h"
#include "serial/serial_port.h"

namespace qf40::cli {
// Answers a panel's frames over a serial port, using the replies stored in a project file.
// RunRespond parses --port and --baud, loads FILE into a ProjectDocument, and blocks SIGINT and
// SIGTERM for the whole process. It then opens the port and runs a ReceiveThread over the
// document's key table. That thread reports each chunk to PrintingListener, which prints one line
// for it. The main thread waits for a stop signal, checking four times a second whether the device
// is gone. It closes the port before the thread object is destroyed.
const CommandUsage kRespondUsage{"respond", "FILE --port DEVICE [--baud N]\n", "",
                                 "answer a panel's key frames with FILE's replies until stopped\n"};

namespace {

constexpr const char* kRespondHelp =
    "Answers a panel's key frames as the test dialog does, for bench tests of a loaded panel:\n"
    "loads FILE as the editor would, opens DEVICE (19200 baud, 8 data bits, no parity, one stop\n"
    "bit unless --baud) and, for each chunk of bytes that arrives, finds the first key whose TX\n"
    "bytes begin with it and writes that key's RX bytes back, at most once a second.\n"
    "\n"
    "Output (stdout), one line per chunk:\n"
    "  key K: received HEX; replied HEX\n"
    "  key K: received HEX; no reply (within a second of the last reply)\n"
    "  key K: received HEX; no reply (the key has no RX bytes)\n"
    "  received HEX; no match\n"
    "K counts keys from 1, as the key cells do; 64 is the panel header slot. Within a second of\n"
    "a reply, keys sent as 16- or 32-cell first frames are matched from the frame that follows.\n"
    "\n"
    "Options:\n"
    "  --port DEVICE  the serial device: a path such as /dev/ttyUSB0, or COM1 to COM8\n"
    "  --baud N       1200, 1800, 2400, 4800, 7200, 9600, 14400, 19200 or 38400\n"
    "  -h, --help     show this help\n"
    "\n"
    "Runs until SIGINT or SIGTERM. Exit status: 0 after a signal, 1 when the port cannot be\n"
    "opened or the device goes away, 2 for a usage error or a file the editor refuses.\n";

class PrintingListener final : public protocol::ReceiveListener {
 public:
  // Bytes that are still arriving print nothing; only a finished chunk, reported through
  // ShowMatch, produces a line.
  void ShowArriving(std::span<const std::uint8_t>) override {}
  void ShowMatch(std::span<const std::uint8_t> chunk,
                 const protocol::ChunkAnswer& answer) override {
    QString line;
    const QString received = QStringLiteral("received %1").arg(HexBytes(chunk));
    // The answer's slot is empty when no key matched. Otherwise the reply window is checked before
    // the reply itself, so a matched key inside the window always reads as "within a second", even
    // when it has no RX bytes.
    if (!answer.slot) {
      line = received + QStringLiteral("; no match\n");
    } else {
      // Slots count from 0 and keys are shown from 1, so the header slot 63 appears as key 64.
      line = QStringLiteral("key %1: %2; ").arg(*answer.slot + 1).arg(received);
      if (answer.withinReplyWindow) {
        line += QStringLiteral("no reply (within a second of the last reply)\n");
      } else if (answer.reply.empty()) {
        line += QStringLiteral("no reply (the key has no RX bytes)\n");
      } else {
        line += QStringLiteral("replied %1\n").arg(HexBytes(answer.reply));
      }
    }
    // The lock holds the print and the flush together, so lines written from different threads
    // cannot interleave. The flush makes each line visible at once when stdout is a pipe or a
    // file.
    std::lock_guard lock(mutex_);
    PrintOut(line);
    std::fflush(stdout);
  }

 private:
  std::mutex mutex_;
};

}  // namespace

int RunRespond(const CommandLine& line) {
  QCommandLineParser parser;
  parser.addOption(
      {QStringLiteral("port"), QStringLiteral("serial device"), QStringLiteral("DEVICE")});
  parser.addOption({QStringLiteral("baud"), QStringLiteral("baud rate"), QStringLiteral("N")});
  if (auto done = ParseCommand(parser, line, kRespondUsage, kRespondHelp, 1)) return *done;
  const QString file = parser.positionalArguments().first();
  const std::string path = ArgumentBytes(file);
  if (!parser.isSet(QStringLiteral("port")) || parser.value(QStringLiteral("port")).isEmpty()) {
    return UsageError(QStringLiteral("respond: --port DEVICE is required"), kRespondUsage);
  }
  const std::string device = ArgumentBytes(parser.value(QStringLiteral("port")));
  LineSettings settings = kPortDefaults;
  if (parser.isSet(QStringLiteral("baud"))) {
    // A value that is not a number becomes 0 through toUInt and is refused by the same BaudOfRate
    // check as any unlisted rate.
    const auto baud = BaudOfRate(parser.value(QStringLiteral("baud")).toUInt());
    if (!baud) {
      return UsageError(QStringLiteral("respond: --baud wants one of 1200, 1800, 2400, 4800, "
                                       "7200, 9600, 14400, 19200, 38400, not '%1'")
                            .arg(parser.value(QStringLiteral("baud"))),
                        kRespondUsage);
    }
    // Only the baud rate can be changed; data bits, parity and stop bits stay as kPortDefaults
    // gives them.
    settings.baud = *baud;
  }

  ProjectDocument document;
  const LoadedProject loaded = LoadProjectFile(path);
  // The line-settings byte is built from the start-up list items and given to Load together with
  // the file.
  const std::uint8_t startLineSettings = EncodeLineSettingsByte(
      {kStartBaudItem, kStartParityItem, kStartDataBitsItem, kStartStopBitsItem});
  if (!document.Load(loaded, startLineSettings).accepted) {
    PrintError(QStringLiteral("%1: %2").arg(file, RefusalText(loaded)));
    // A refused file ends with status 2, as the help text states for this command, and not with 1.
    return kExitUsage;
  }

  // The signals are taken by sigwait below; every thread started from here inherits the block.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // The block is put in place before the port is opened and the receive thread is started, so
  // every thread carries it. The signals then wait for sigtimedwait and do not end the process.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  serial::SerialPort port(OpenFailuresToCaller());
  const serial::OpenResult opened =
      port.OpenDevice(DeviceOfPortArgument(parser.value(QStringLiteral("port")), device), settings);
  if (!opened.Opened()) {
    PrintError(CannotOpenText(opened));
    return kExitFailed;
  }
  SerialLink link(port);
  PrintError(QStringLiteral("answering on %1 at %2 baud; stop with Ctrl+C")
                 .arg(QString::fromStdString(port.DevicePath()))
                 .arg(BaudRateOf(settings.baud)));

  PrintingListener listener;
  int exitCode = kExitOk;
  {
    protocol::SteadyClock clock;
    protocol::ReceiveThread thread(link, clock, document.Table(), listener);
    // A lost device is noticed within this time.
    const timespec look{0, 250'000'000};
    // sigtimedwait returns a negative value on the 250 ms timeout or on an interruption, and the
    // signal number once SIGINT or SIGTERM arrives, which ends the loop with status 0.
    while (sigtimedwait(&stopSignals, nullptr, &look) < 0) {
      if (port.DeviceLost()) {
        PrintError(QStringLiteral("%1 went away; stopped answering")
                       .arg(QString::fromLocal8Bit(opened.devicePath)));
        exitCode = kExitFailed;
        break;
      }
    }
    // A reply blocked in its write (38400 baud has no deadline) ends with the close, so the
    // thread can be joined.
    port.ClosePort();
  }
  // exitCode is 0 after a stop signal and 1 only when the device was lost.
  return exitCode;
}

}  // namespace qf40::cli
