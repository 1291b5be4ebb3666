// qf40-cli upload: loads a project as the editor does and uploads it to a panel on a serial
// device, as the editor's "載入" does; or to many panels at once.
#include <unistd.h>

#include <QCommandLineParser>
#include <cstdio>

#include "cli_text.h"
#include "commands.h"
#include "link/serial_link.h"
#include "port_choice.h"
#include "protocol/upload_runner.h"
#include "serial/serial_port.h"
#include "site_upload_command.h"
#include "slot_progress.h"
#include "upload_jobs.h"

namespace qf40::cli {
// Two accepted shapes of the command line: FILE with one or more --port, or --plan alone; --json
// and --retry fit either shape.
const CommandUsage kUploadUsage{
    "upload",
    "FILE --port DEVICE [--port DEVICE ...] [--json] [--retry N]\n"
    "--plan PLAN [--json] [--retry N]\n",
    "",
    "upload FILE to the panel on DEVICE as the editor's \"載入\" does;\n"
    "several --port, or --plan PLAN, load many panels at once\n"};

namespace {

// Full --help text. The one-panel output it describes (a bar on a terminal, else a line per 8
// slots, and failures on stderr) is what ProgressPrinter and UploadToOnePanel below produce.
constexpr const char* kUploadHelp =
    "Loads FILE as the editor opens it and uploads it to the panel on DEVICE (any serial device\n"
    "path: /dev/ttyUSB0, /dev/serial/by-id/..., a pseudo-terminal; or COM1 to COM8 as the\n"
    "editor maps them), at 19200 baud, 8 data bits, no parity, one stop bit. The panel receives\n"
    "exactly what the editor's \"載入\" sends: the table as the editor holds it after the load "
    "(an\n"
    "ordinary file's header replaced by its layout's, key 1 prepared) and the three values key 1\n"
    "shows in the \"1 ON\", \"OFF\" and \"2 ON\" boxes.\n"
    "\n"
    "Output with one --port: the status texts on stdout as the upload goes on, and the slots\n"
    "acknowledged out of 64: a bar on a terminal, else one line per 8 slots. A failure's status\n"
    "text goes to stderr.\n"
    "\n"
    "Many panels at once: give --port once per panel, or --plan PLAN, a text file with one panel\n"
    "a line, \"DEVICE FILE\" (blank lines and # comments allowed; a relative FILE is relative to\n"
    "the plan). Every file is loaded and checked first; a refused or missing file or a repeated\n"
    "device (also two names of one device) sends nothing, and every bad line of a plan is\n"
    "reported as PLAN:LINE: problem. The plan must be a regular file of at most 4 MiB. Each\n"
    "panel has its own port and upload, all running together; one panel's failure never\n"
    "disturbs the others. While they run: on a terminal one line per panel\n"
    "(device, file, bar, N/64, status), redrawn in place; otherwise one line per status change\n"
    "and per 16 slots, prefixed with the device. At the end a summary table: device, file,\n"
    "slots acknowledged, seconds, tries and the outcome (the status text). Ctrl+C, SIGTERM,\n"
    "SIGHUP or SIGQUIT stops every upload after its current frame (\"載入已停止\") and prints\n"
    "the summary.\n"
    "\n"
    "Options:\n"
    "  -p, --port DEVICE   the serial device of a panel; repeat it for several panels\n"
    "  --plan PLAN         the panels and files of a site, instead of FILE and --port\n"
    "  --json              the summary as JSON on stdout (one object per panel) and nothing\n"
    "                      else there; the progress goes to stderr\n"
    "  --retry N           try a failed panel again, up to N times, at once (not after the\n"
    "                      others); the summary counts the tries and shows the try that got\n"
    "                      furthest\n"
    "  -h, --help          show this help\n"
    "\n"
    "Exit status: 0 every panel \"載入成功\", 1 an upload failed, was stopped or its port could\n"
    "not be opened (then nothing was sent to it), 2 usage error, plan error or refused file\n"
    "(then nothing is sent to any panel).\n";

// Width in characters of the bar that SlotBar draws on a terminal.
constexpr int kBarWidth = 32;
// Off a terminal, a count line is printed whenever the count of acknowledged slots is a multiple
// of this: 8, 16, and so on up to 64.
constexpr int kLineEverySlots = 8;

// Shows the status texts and the count of acknowledged slots as the upload reports them.
class ProgressPrinter {
 public:
  // Whether stdout is a terminal is decided once. It picks between a bar redrawn in place and
  // separate lines for a pipe or file.
  ProgressPrinter() : terminal_(::isatty(STDOUT_FILENO) == 1) {}

  // Called for each progress report. A new status is printed on its own line, after closing any
  // open bar, unless it is an end status, which End prints instead. Because shownStatus_ starts as
  // Succeeded, the first other status reported is printed.
  void Show(const protocol::UploadReport& report) {
    if (report.status != shownStatus_ && !protocol::IsEnd(report.status)) {
      EndBar();
      PrintOut(QString::fromUtf8(protocol::StatusText(report.status)) + '\n');
      shownStatus_ = report.status;
    }
    // Only a change of count redraws or prints, so repeated reports with the same count add no
    // output.
    if (report.slotsAcknowledged != shownSlots_) {
      shownSlots_ = report.slotsAcknowledged;
      if (terminal_) {
        DrawBar();
      } else if (shownSlots_ % kLineEverySlots == 0) {
        PrintOut(SlotsAcknowledged(shownSlots_) + '\n');
      }
    }
    // Flushed on every report so that progress appears at once even when stdout is a pipe.
    std::fflush(stdout);
  }

  // Prints the outcome once the upload has ended. Off a terminal, the last count is printed if no
  // line showed it, e.g. 61 slots after the line for 56.
  void End(const protocol::UploadReport& report, const std::string& device) {
    EndBar();
    if (!terminal_ && shownSlots_ % kLineEverySlots != 0) {
      PrintOut(SlotsAcknowledged(shownSlots_) + '\n');
    }
    // A lost device is the cable or adapter, not a silent panel.
    const QString text =
        report.deviceLost
            ? QStringLiteral("%1: %2, %3")
                  .arg(QString::fromUtf8(protocol::kDeviceLostText.data(),
                                         static_cast<qsizetype>(protocol::kDeviceLostText.size())),
                       QString::fromStdString(device), SlotsAcknowledged(report.slotsAcknowledged))
            : QString::fromUtf8(protocol::StatusText(report.status));
    // Only success goes to stdout. Any other outcome goes to stderr, and stdout is flushed first
    // so the progress already written comes out before it.
    if (report.status == protocol::UploadStatus::Succeeded) {
      PrintOut(text + '\n');
    } else {
      std::fflush(stdout);
      std::fputs((text + '\n').toUtf8().constData(), stderr);
    }
  }

 private:
  void DrawBar() {
    // The \r returns to the start of the line, so each call overwrites the previous bar and count.
    PrintOut(
        QStringLiteral("\r%1 %2").arg(SlotBar(shownSlots_, kBarWidth), SlotCount(shownSlots_)));
    // Marks that the cursor sits at the end of a bar line, so that the next status line or End
    // first moves to a new line.
    barOpen_ = true;
  }
  void EndBar() {
    if (!barOpen_) return;
    PrintOut(QStringLiteral("\n"));
    barOpen_ = false;
  }

  bool terminal_;
  bool barOpen_ = false;
  // The last status and count printed; Show compares each report against these.
  protocol::UploadStatus shownStatus_ = protocol::UploadStatus::Succeeded;
  int shownSlots_ = 0;
};

// One panel, as the editor uploads: the port's own messages on stderr, progress on stdout.
int UploadToOnePanel(const PanelJob& job) {
  serial::SerialPort port(OpenFailuresToCaller());
  const serial::OpenResult opened = port.OpenDevice(job.device, kPortDefaults);
  // An open failure returns kExitFailed before any link or engine exists, so nothing is written to
  // the device.
  if (!opened.Opened()) {
    // Without a port there is no panel to wait for.
    PrintError(CannotOpenText(opened) + QStringLiteral("; nothing was sent"));
    return kExitFailed;
  }
  // The link, clock and engine live only for this upload. RunUpload returns the final report and
  // calls the printer for each report along the way.
  SerialLink link(port);
  protocol::SteadyClock clock;
  protocol::UploadEngine engine(job.table, job.values);
  ProgressPrinter printer;
  protocol::UploadCallbacks callbacks;
  callbacks.progress = [&printer](const protocol::UploadReport& report) { printer.Show(report); };
  const protocol::UploadReport end = protocol::RunUpload(engine, link, clock, callbacks);
  link.Close();
  printer.End(end, job.device);
  // Any final status other than Succeeded gives kExitFailed.
  return end.status == protocol::UploadStatus::Succeeded ? kExitOk : kExitFailed;
}

}  // namespace

// Parses the upload options and builds one job per panel from --port or --plan. A single plain
// --port upload goes to UploadToOnePanel and every other case to UploadToSite. Every usage, plan
// or file problem returns before any port is opened.
int RunUpload(const CommandLine& line) {
  QCommandLineParser parser;
  const QCommandLineOption portOption({QStringLiteral("p"), QStringLiteral("port")},
                                      QStringLiteral("Serial device of a panel."),
                                      QStringLiteral("DEVICE"));
  const QCommandLineOption planOption(QStringLiteral("plan"), QStringLiteral("Site plan."),
                                      QStringLiteral("PLAN"));
  const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("JSON summary."));
  const QCommandLineOption retryOption(QStringLiteral("retry"), QStringLiteral("Tries again."),
                                       QStringLiteral("N"));
  parser.addOptions({portOption, planOption, jsonOption, retryOption});
  // Positional arguments are not limited here because their count depends on --plan:
  // CheckPositionalCount then wants none with a plan and exactly FILE without one. Either helper
  // returns an exit code when the command is already finished, as after --help or an error.
  if (auto done = ParseCommand(parser, line, kUploadUsage, kUploadHelp, kAnyPositionalCount))
    return *done;
  const bool planned = parser.isSet(planOption);
  if (auto done = CheckPositionalCount(parser, line, kUploadUsage, planned ? 0 : 1)) return *done;

  SiteOptions options;
  options.json = parser.isSet(jsonOption);
  if (parser.isSet(retryOption)) {
    bool number = false;
    options.retries = parser.value(retryOption).toInt(&number);
    // Accepts 0 to 100 only: "3" sets three retries, while "abc", "-1" or "101" is a usage error
    // that quotes the text given.
    if (!number || options.retries < 0 || options.retries > 100) {
      return UsageError(QStringLiteral("upload: --retry wants a number from 0 to 100, not '%1'")
                            .arg(parser.value(retryOption)),
                        kUploadUsage);
    }
  }

  std::variant<std::vector<NamedJob>, QStringList> jobs;
  if (planned) {
    // A plan already names each device, so --port given together with --plan is refused rather
    // than merged.
    if (parser.isSet(portOption)) {
      return UsageError(QStringLiteral("upload: --plan names the ports; leave out --port"),
                        kUploadUsage);
    }
    const QString plan = parser.value(planOption);
    const std::string planPath = ArgumentBytes(plan);
    jobs = JobsForPlan(plan, planPath);
  } else {
    const QStringList ports = parser.values(portOption);
    // An empty device, as from --port "", is treated like a missing --port.
    if (ports.isEmpty() || ports.contains(QString())) {
      return UsageError(QStringLiteral("upload: --port DEVICE is required"), kUploadUsage);
    }
    const QString file = parser.positionalArguments().first();
    const std::string path = ArgumentBytes(file);
    // Each port is kept both as typed and as ArgumentBytes gives it, paired for JobsForPorts.
    std::vector<std::pair<QString, std::string>> devices;
    for (const QString& port : ports) {
      const std::string device = ArgumentBytes(port);
      devices.emplace_back(port, device);
    }
    jobs = JobsForPorts(file, path, devices);
  }
  // JobsForPlan and JobsForPorts give either every job or a list of problems. Each problem is
  // printed, and nothing is uploaded to any panel.
  if (const QStringList* problems = std::get_if<QStringList>(&jobs)) {
    for (const QString& problem : *problems) PrintError(problem);
    return kExitUsage;
  }

  const std::vector<NamedJob>& named = std::get<std::vector<NamedJob>>(jobs);
  // The plain path is used only for exactly one --port without --json or --retry. Even --retry 0,
  // or a plan with a single line, goes through UploadToSite and its summary.
  const bool onePanelAsBefore =
      !planned && named.size() == 1 && !options.json && !parser.isSet(retryOption);
  if (onePanelAsBefore) return UploadToOnePanel(named.front().job);
  return UploadToSite(named, options);
}

}  // namespace qf40::cli
