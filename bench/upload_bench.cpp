// Uploads a 12-key project to qf40-panel-sim and prints the wall time against the protocol
// floor (2000 ms + 64 x the longer of the 30 ms pause and the panel's answer delay) and the CPU
// time the uploader used. With --panels N it also uploads to N simulated panels at once and
// prints their wall time against one panel's alone, and the CPU time per panel. With
// --cpu-hogs K, K processes spin beside the whole run, as a compiler run would.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "link/site_upload.h"
#include "model/project_document.h"

// Handed to posix_spawn so the simulator inherits this process's environment.
extern char** environ;

namespace {

using namespace qf40;
using namespace std::chrono_literals;

// RUSAGE_SELF sums user and system time over every thread of this process, including SiteUpload's.
// It leaves out child processes such as the simulators and the CPU hogs.
double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string LoadAverage() {
  std::ifstream loadavg("/proc/loadavg");
  std::string one, five, fifteen;
  loadavg >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// The simulator as a child; its first output line is its device.
struct Simulator {
  pid_t pid = -1;
  std::string device;

  // The simulator's stdout goes to a pipe, and bytes are read one at a time up to the first
  // newline. If the pipe can't be made, or the child ends before a newline, device stays empty,
  // which main checks.
  explicit Simulator(int answerDelayMs) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string delay = std::to_string(answerDelayMs);
    std::string path = QF40_PANEL_SIM_PATH;
    std::string option = "--answer-delay";
    char* argv[] = {path.data(), option.data(), delay.data(), nullptr};
    ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') device += c;
    ::close(out[0]);
  }
  // Sends SIGTERM, then waits so the child is reaped before the next one is made or the program
  // ends.
  ~Simulator() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
};

// Processes that only spin, started before any thread, ended with the run.
class CpuHogs {
 public:
  // Each fork whose child is made adds one pid; a failed fork (-1) adds none. So Count can be
  // below the number asked for. Children never leave the spin loop; only the destructor's SIGKILL
  // ends them.
  explicit CpuHogs(int count) {
    for (int i = 0; i < count; ++i) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        // volatile keeps the compiler from removing the otherwise useless loop.
        volatile unsigned long spins = 0;
        for (;;) spins = spins + 1;
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~CpuHogs() {
    // All hogs are signalled first and then all waited for, so they end together rather than one
    // at a time.
    for (const pid_t pid : pids_) ::kill(pid, SIGKILL);
    for (const pid_t pid : pids_) ::waitpid(pid, nullptr, 0);
  }
  CpuHogs(const CpuHogs&) = delete;
  CpuHogs& operator=(const CpuHogs&) = delete;
  int Count() const { return static_cast<int>(pids_.size()); }

 private:
  std::vector<pid_t> pids_;
};

// A 3 x 4 panel with all 12 keys holding eight output bytes.
KeyTable TwelveKeyProject() {
  ProjectDocument document;
  // The edits go to this local KeyTable, not to the document.
  document.NewProject(13, 5);
  KeyTable table = document.Table();
  for (int slot = 0; slot < 12; ++slot) {
    auto record = table.record(slot);
    record[field::kInUse] = 1;
    // Each of slots 0 to 11 is marked in use and carries its index and a count of 8. The eight
    // bytes after kDataBytes are 0x30 + slot + i, so slot 2 holds 0x33 to 0x3A.
    record[field::kSlotIndex] = static_cast<std::uint8_t>(slot);
    record[field::kDataBytes] = 8;
    for (std::size_t i = 1; i <= 8; ++i) {
      record[field::kDataBytes + i] = static_cast<std::uint8_t>(0x30 + slot + i);
    }
  }
  return table;
}

// With no newline, find returns npos and substr keeps the whole text.
std::string FirstLine(std::string_view text) {
  return std::string(text.substr(0, text.find('\n')));
}

struct Run {
  double wallMs = 0;
  double cpuMs = 0;
  int succeeded = 0;
  std::vector<PanelState> states;
};

// Uploads to every device at once, watching as the command line does.
Run UploadTo(const std::vector<std::string>& devices, const KeyTable& table) {
  std::vector<PanelJob> jobs;
  for (const std::string& device : devices) jobs.push_back({device, table, {}});
  SiteUpload site(std::move(jobs), 0);
  const double cpuBefore = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  site.Start();
  for (;;) {
    // Finished is read before TakeEvents, so one last pass with no wait runs after the finish, and
    // events from the final moments are taken before the loop breaks. Until then each pass waits
    // up to 100 ms.
    const bool finished = site.AllFinished();
    site.TakeEvents(finished ? 0ms : 100ms);
    if (finished) break;
  }
  Run run;
  run.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Process CPU over the upload window, covering the uploader's own threads.
  run.cpuMs = (CpuSeconds() - cpuBefore) * 1000.0;
  run.states = site.States();
  run.succeeded = static_cast<int>(std::count_if(
      run.states.begin(), run.states.end(), [](const PanelState& s) { return s.Succeeded(); }));
  return run;
}

struct Options {
  int answerDelayMs = 50;
  int panels = 1;
  int cpuHogs = 0;
};

// "12 x 載入成功, 4 x 介面設備無回應": how the panels of a run ended.
std::string Outcomes(const std::vector<PanelState>& states) {
  // Keeps outcome texts in first-seen order. Only the first line of each status text is counted,
  // so texts that differ only below their first line fall together.
  std::vector<std::pair<std::string, int>> counts;
  for (const PanelState& state : states) {
    const std::string text = FirstLine(protocol::StatusText(state.report.status));
    auto known = std::find_if(counts.begin(), counts.end(),
                              [&](const auto& count) { return count.first == text; });
    if (known == counts.end()) {
      counts.emplace_back(text, 1);
    } else {
      ++known->second;
    }
  }
  std::string line;
  for (const auto& [text, count] : counts) {
    if (!line.empty()) line += ", ";
    line += std::to_string(count) + " x " + text;
  }
  return line;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--panels" && i + 1 < argc) {
      // Panels are held to 1..64 and hogs to 0..64; the answer delay is taken as given. A bare
      // number argument is read as the delay.
      options.panels = std::clamp(std::atoi(argv[++i]), 1, 64);
    } else if (arg == "--cpu-hogs" && i + 1 < argc) {
      options.cpuHogs = std::clamp(std::atoi(argv[++i]), 0, 64);
    } else if (arg == "--answer-delay" && i + 1 < argc) {
      options.answerDelayMs = std::atoi(argv[++i]);
    } else if (!arg.empty() && std::isdigit(static_cast<unsigned char>(arg[0]))) {
      options.answerDelayMs = std::atoi(arg.c_str());  // the older spelling: the delay alone
    } else {
      std::fprintf(stderr, "usage: %s [--panels N] [--answer-delay MS] [--cpu-hogs K]\n", argv[0]);
      std::exit(2);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  // Made first, before any simulator or upload thread, and kept until main returns, so the hogs
  // spin beside the whole run.
  const CpuHogs hogs(options.cpuHogs);
  std::vector<std::unique_ptr<Simulator>> sims;
  std::vector<std::string> devices;
  for (int i = 0; i < options.panels; ++i) {
    sims.push_back(std::make_unique<Simulator>(options.answerDelayMs));
    // Returning here still stops the simulators already started, through their destructors.
    if (sims.back()->device.empty()) {
      std::fprintf(stderr, "upload bench: the simulator did not start (%s)\n", QF40_PANEL_SIM_PATH);
      return 1;
    }
    devices.push_back(sims.back()->device);
  }
  const KeyTable table = TwelveKeyProject();
  const std::string loadBefore = LoadAverage();

  const Run one = UploadTo({devices.front()}, table);
  // As the printed line puts it, 2000 + 64 x max(30, delay). With the default 50 ms delay that is
  // 5200 ms.
  const double floorMs =
      protocol::kHandshakeListenMs +
      protocol::kUploadSlots * std::max<double>(protocol::kSlotPauseMs, options.answerDelayMs);
  std::printf(
      "upload of a 12-key project to qf40-panel-sim (answer delay %d ms), %u cores, "
      "load %s, %d spinning processes beside it\n",
      options.answerDelayMs, std::thread::hardware_concurrency(), loadBefore.c_str(), hogs.Count());
  std::printf("one panel alone\n");
  std::printf("  status:      %s, %d of 64 slots acknowledged\n",
              FirstLine(protocol::StatusText(one.states.front().report.status)).c_str(),
              one.states.front().report.slotsAcknowledged);
  std::printf("  wall time:   %.0f ms\n", one.wallMs);
  std::printf("  floor:       %.0f ms (2000 + 64 x max(30, %d))\n", floorMs, options.answerDelayMs);
  std::printf("  wall/floor:  %.3f (goal <= 1.03)\n", one.wallMs / floorMs);
  std::printf("  uploader CPU: %.1f ms = %.2f %% of one core (goal <= 5 %%)\n", one.cpuMs,
              100.0 * one.cpuMs / one.wallMs);
  // The exit code is 0 only if the lone panel succeeded and, with --panels, every panel of the
  // group run did too.
  bool ok = one.succeeded == 1;

  if (options.panels > 1) {
    const Run many = UploadTo(devices, table);
    const int n = options.panels;
    std::printf("%d panels at once\n", n);
    std::printf("  succeeded:   %d of %d (%s)\n", many.succeeded, n, Outcomes(many.states).c_str());
    std::printf("  wall time:   %.0f ms\n", many.wallMs);
    std::printf("  N at once / one alone: %.3f (goal <= 1.10)\n", many.wallMs / one.wallMs);
    // Per-panel share divides the group's core share by n: 4 % over 8 panels prints 0.50 %.
    std::printf("  uploader CPU: %.1f ms = %.2f %% of one core, %.2f %% per panel (goal < 2 %%)\n",
                many.cpuMs, 100.0 * many.cpuMs / many.wallMs, 100.0 * many.cpuMs / many.wallMs / n);
    std::printf("  load after:  %s\n", LoadAverage().c_str());
    ok = ok && many.succeeded == n;
  }
  return ok ? 0 : 1;
}
