// qf40-cli upload: loads a project as the editor does and uploads it to a panel on a serial
// device, as the editor's "載入" does.
#include <unistd.h>

#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>

#include "cli_text.h"
#include "commands.h"
#include "link/serial_link.h"
#include "model/editor_session.h"
#include "model/hex_text.h"
#include "model/list_items.h"
#include "protocol/upload_runner.h"
#include "serial/serial_port.h"

namespace qf40::cli {
namespace {

constexpr const char* kUsage = "Usage: qf40-cli upload FILE --port DEVICE\n";

constexpr const char* kHelp =
    "Usage: qf40-cli upload FILE --port DEVICE\n"
    "Loads FILE as the editor opens it and uploads it to the panel on DEVICE (any serial device\n"
    "path: /dev/ttyUSB0, /dev/serial/by-id/..., a pseudo-terminal), at 19200 baud, 8 data bits,\n"
    "no parity, one stop bit. The panel receives exactly what the editor's \"載入\" sends: the\n"
    "table as the editor holds it after the load (an ordinary file's header replaced by its\n"
    "layout's, key 1 prepared) and the three values key 1 shows in the \"1 ON\", \"OFF\" and\n"
    "\"2 ON\" boxes.\n"
    "\n"
    "Output: the status texts on stdout as the upload goes on, and the slots acknowledged out\n"
    "of 64: a bar on a terminal, else one line per 8 slots. A failure's status text goes to\n"
    "stderr.\n"
    "\n"
    "Options:\n"
    "  -p, --port DEVICE   the serial device of the panel (required)\n"
    "  -h, --help          show this help\n"
    "\n"
    "Exit status: 0 \"載入成功\", 1 the upload failed, 2 usage error or refused file (then\n"
    "nothing is sent).\n";

constexpr int kBarWidth = 32;
constexpr int kLineEverySlots = 8;

// Shows the status texts and the count of acknowledged slots as the upload reports them.
class ProgressPrinter {
 public:
  ProgressPrinter() : terminal_(::isatty(STDOUT_FILENO) == 1) {}

  void Show(const protocol::UploadReport& report) {
    if (report.status != shownStatus_ && !protocol::IsEnd(report.status)) {
      EndBar();
      PrintOut(QString::fromUtf8(protocol::StatusText(report.status)) + '\n');
      shownStatus_ = report.status;
    }
    if (report.slotsAcknowledged != shownSlots_) {
      shownSlots_ = report.slotsAcknowledged;
      if (terminal_) {
        DrawBar();
      } else if (shownSlots_ % kLineEverySlots == 0) {
        PrintOut(QStringLiteral("slots acknowledged: %1/64\n").arg(shownSlots_));
      }
    }
    std::fflush(stdout);
  }

  void End(const protocol::UploadReport& report) {
    EndBar();
    if (!terminal_ && shownSlots_ % kLineEverySlots != 0) {
      PrintOut(QStringLiteral("slots acknowledged: %1/64\n").arg(shownSlots_));
    }
    const QString text = QString::fromUtf8(protocol::StatusText(report.status));
    if (report.status == protocol::UploadStatus::Succeeded) {
      PrintOut(text + '\n');
    } else {
      std::fflush(stdout);
      std::fputs((text + '\n').toUtf8().constData(), stderr);
    }
  }

 private:
  void DrawBar() {
    const int filled = shownSlots_ * kBarWidth / protocol::kUploadSlots;
    PrintOut(QStringLiteral("\r[%1%2] %3/64")
                 .arg(QString(filled, '#'), QString(kBarWidth - filled, '-'))
                 .arg(shownSlots_));
    barOpen_ = true;
  }
  void EndBar() {
    if (!barOpen_) return;
    PrintOut(QStringLiteral("\n"));
    barOpen_ = false;
  }

  bool terminal_;
  bool barOpen_ = false;
  protocol::UploadStatus shownStatus_ = protocol::UploadStatus::Succeeded;
  int shownSlots_ = 0;
};

}  // namespace

int RunUpload(const CommandLine& line) {
  QCommandLineParser parser;
  const QCommandLineOption portOption({QStringLiteral("p"), QStringLiteral("port")},
                                      QStringLiteral("Serial device of the panel."),
                                      QStringLiteral("DEVICE"));
  parser.addOption(portOption);
  if (auto done = ParseCommand(parser, line, kUsage, kHelp, 1)) return *done;
  if (!parser.isSet(portOption) || parser.value(portOption).isEmpty()) {
    return UsageError(QStringLiteral("upload: --port DEVICE is required"), kUsage);
  }
  const QString file = parser.positionalArguments().first();
  const std::optional<std::string> path = FileArgument(line, file);
  const std::optional<std::string> device = FileArgument(line, parser.value(portOption));
  if (!path || !device) {
    return UsageError(UnclearFileName("upload", path ? parser.value(portOption) : file), kUsage);
  }

  // The editor's open: the session decides what the table holds after the load and whether
  // "載入" may send it.
  const LoadedProject loaded = LoadProjectFile(*path);
  EditorSession session;
  session.Load(*path, loaded, static_cast<std::uint8_t>(kStartBaudItem));
  if (!session.UploadEnabled()) {
    PrintError(QStringLiteral("%1: %2; nothing was sent").arg(file, RefusalText(loaded)));
    return kExitUsage;
  }
  const ProjectDocument& document = session.Document();
  const ProjectSettings shown = StartupSettings(document);
  const protocol::SlotFrameValues values{
      {NumberBoxByte(shown.onValue1), NumberBoxByte(shown.offValue), NumberBoxByte(shown.onValue2)},
      document.UploadsBoxValues()};

  // The editor's port choice: COM1 mapped to the device, reopened at the port defaults. A
  // failed open is told by the port; the upload then finds no panel, as in the editor.
  ::setenv("QF40_COM1", device->c_str(), 1);
  serial::SerialPort port;
  port.SetCurrentPortNumber(1);
  SerialLink link(port);
  link.Open(kPortDefaults);

  protocol::SteadyClock clock;
  protocol::UploadEngine engine(document.Table(), values);
  ProgressPrinter printer;
  protocol::UploadCallbacks callbacks;
  callbacks.progress = [&printer](const protocol::UploadReport& report) { printer.Show(report); };
  const protocol::UploadReport end = protocol::RunUpload(engine, link, clock, callbacks);
  link.Close();
  printer.End(end);
  return end.status == protocol::UploadStatus::Succeeded ? kExitOk : kExitFailed;
}

}  // namespace qf40::cli
