// Uploads a 12-key project to qf40-panel-sim and prints the wall time against the protocol
// floor (2000 ms + 64 x the longer of the 30 ms pause and the panel's answer delay) and the CPU
// time the uploader used.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/serial_link.h"
#include "model/project_document.h"
#include "protocol/upload_runner.h"
#include "serial/serial_port.h"

extern char** environ;

namespace {

using namespace qf40;

double CpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The simulator as a child; its first output line is its device.
struct Simulator {
  pid_t pid = -1;
  std::string device;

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
  ~Simulator() {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
  }
};

// A 3 x 4 panel with all 12 keys holding eight output bytes.
KeyTable TwelveKeyProject() {
  ProjectDocument document;
  document.NewProject(13, 5);
  KeyTable table = document.Table();
  for (int slot = 0; slot < 12; ++slot) {
    auto record = table.record(slot);
    record[field::kInUse] = 1;
    record[field::kSlotIndex] = static_cast<std::uint8_t>(slot);
    record[field::kDataBytes] = 8;
    for (std::size_t i = 1; i <= 8; ++i) {
      record[field::kDataBytes + i] = static_cast<std::uint8_t>(0x30 + slot + i);
    }
  }
  return table;
}

std::string FirstLine(std::string_view text) {
  return std::string(text.substr(0, text.find('\n')));
}

}  // namespace

int main(int argc, char** argv) {
  const int answerDelayMs = argc > 1 ? std::atoi(argv[1]) : 50;
  Simulator sim(answerDelayMs);
  if (sim.device.empty()) {
    std::fprintf(stderr, "upload bench: the simulator did not start (%s)\n", QF40_PANEL_SIM_PATH);
    return 1;
  }
  ::setenv("QF40_COM1", sim.device.c_str(), 1);
  serial::SerialPort port;
  SerialLink link(port);
  link.Open(kPortDefaults);
  if (!link.IsOpen()) return 1;

  const KeyTable table = TwelveKeyProject();
  protocol::SteadyClock clock;
  protocol::UploadEngine engine(table, {});
  const double cpuBefore = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const protocol::UploadReport report = protocol::RunUpload(engine, link, clock);
  const auto wall =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
  const double cpuMs = (CpuSeconds() - cpuBefore) * 1000.0;

  const double floorMs =
      protocol::kHandshakeListenMs +
      protocol::kUploadSlots * std::max<double>(protocol::kSlotPauseMs, answerDelayMs);
  std::printf("upload of a 12-key project to qf40-panel-sim (answer delay %d ms)\n", answerDelayMs);
  std::printf("  status:      %s, %d of 64 slots acknowledged\n",
              FirstLine(protocol::StatusText(report.status)).c_str(), report.slotsAcknowledged);
  if (answerDelayMs <= static_cast<int>(protocol::kSlotPauseMs)) {
    std::printf("  (answers within the 30 ms pause are not counted: use a delay above 30 ms)\n");
  }
  std::printf("  wall time:   %.0f ms\n", wall.count());
  std::printf("  floor:       %.0f ms (2000 + 64 x max(30, %d))\n", floorMs, answerDelayMs);
  std::printf("  wall/floor:  %.3f (goal <= 1.03)\n", wall.count() / floorMs);
  std::printf("  uploader CPU: %.1f ms = %.2f %% of one core (goal <= 5 %%)\n", cpuMs,
              100.0 * cpuMs / wall.count());
  return report.status == protocol::UploadStatus::Succeeded ? 0 : 1;
}
