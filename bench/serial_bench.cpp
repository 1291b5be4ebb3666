// Measures the serial port over a pseudo-terminal: how long an arriving message takes to show in
// ReceivedCount (1-byte and 116-byte messages, polled and waited for), and the CPU an idle open
// port costs.
//
//   qf40-bench-serial [--samples N] [--idle-seconds S]
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "serial/serial_port.h"

namespace {

using Clock = std::chrono::steady_clock;
using qf40::serial::SerialPort;

struct Options {
  int samples = 2000;
  int idleSeconds = 10;
};

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--samples" && i + 1 < argc) {
      options.samples = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--idle-seconds" && i + 1 < argc) {
      options.idleSeconds = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: %s [--samples N] [--idle-seconds S]\n", argv[0]);
      std::exit(2);
    }
  }
  return options;
}

// The device end of a pseudo-terminal whose slave side the port opens as COM1.
class Device {
 public:
  Device() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128];
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0 ||
        ptsname_r(master_, name, sizeof name) != 0) {
      std::perror("pseudo-terminal");
      std::exit(1);
    }
    setenv("QF40_COM1", name, 1);
  }
  ~Device() { close(master_); }
  void Send(const std::vector<std::uint8_t>& message) const {
    if (write(master_, message.data(), message.size()) != static_cast<ssize_t>(message.size())) {
      std::perror("write");
      std::exit(1);
    }
  }

 private:
  int master_ = -1;
};

enum class Watch { Poll, Wait };

// Time from the device's write to the count covering the whole message, once per sample.
std::vector<double> MeasureArrival(SerialPort& port, const Device& device, std::size_t size,
                                   int samples, Watch watch) {
  const std::vector<std::uint8_t> message(size, 0x4F);
  const auto count = static_cast<std::int32_t>(size);
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    port.ResetReceived();
    const auto start = Clock::now();
    device.Send(message);
    if (watch == Watch::Poll) {
      while (port.ReceivedCount() < count) {
      }
    } else if (!port.WaitReceived(count, std::chrono::seconds(5))) {
      std::fprintf(stderr, "message %d did not arrive\n", i);
      std::exit(1);
    }
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    // Let the receive thread go back to sleep, so every message is a fresh arrival.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  std::sort(micros.begin(), micros.end());
  return micros;
}

double Percentile(const std::vector<double>& sorted, double p) {
  const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[at];
}

void PrintLatency(const char* label, const std::vector<double>& sorted) {
  std::printf("  %-36s p50 %7.1f us   p99 %7.1f us   max %8.1f us   (n=%zu)\n", label,
              Percentile(sorted, 0.50), Percentile(sorted, 0.99), sorted.back(), sorted.size());
}

struct Usage {
  double cpuMs;
  long voluntarySwitches;
  long involuntarySwitches;
};

Usage ProcessUsage() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return {ms(usage.ru_utime) + ms(usage.ru_stime), usage.ru_nvcsw, usage.ru_nivcsw};
}

// Time on the CPU and number of times scheduled, summed over every thread but the main one
// (that is, the port's receive thread), from /proc/self/task/*/schedstat.
struct ThreadRuns {
  double cpuMs = 0;
  long long timesScheduled = 0;
  bool available = false;
};

ThreadRuns OtherThreadsRuns() {
  ThreadRuns runs;
  const std::string self = std::to_string(getpid());
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    if (task.path().filename() == self) continue;
    std::ifstream stat(task.path() / "schedstat");
    long long runNs = 0, waitNs = 0, slices = 0;
    if (!(stat >> runNs >> waitNs >> slices)) continue;
    runs.cpuMs += static_cast<double>(runNs) / 1e6;
    runs.timesScheduled += slices;
    runs.available = true;
  }
  return runs;
}

std::string LoadAverage() {
  std::ifstream loadavg("/proc/loadavg");
  std::string one, five, fifteen;
  loadavg >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  Device device;
  SerialPort port([](const qf40::serial::PortMessage& message) {
    std::fprintf(stderr, "port message: %s %s\n", message.text.c_str(), message.detail.c_str());
  });
  port.OpenPort(19200, 8, qf40::serial::kParityNone, qf40::serial::kStopOne);
  if (!port.IsOpen()) return 1;

  std::printf("qf40-bench-serial: pseudo-terminal %s, %d samples per row, %u cores, load %s\n",
              port.DevicePath().c_str(), options.samples, std::thread::hardware_concurrency(),
              LoadAverage().c_str());
  std::printf("Arrival to ReceivedCount (device write until the count covers the message):\n");
  MeasureArrival(port, device, 1, std::min(options.samples, 200), Watch::Poll);  // warm-up
  PrintLatency("1-byte message, polling the count",
               MeasureArrival(port, device, 1, options.samples, Watch::Poll));
  PrintLatency("116-byte message, polling the count",
               MeasureArrival(port, device, 116, options.samples, Watch::Poll));
  PrintLatency("1-byte message, WaitReceived",
               MeasureArrival(port, device, 1, options.samples, Watch::Wait));
  PrintLatency("116-byte message, WaitReceived",
               MeasureArrival(port, device, 116, options.samples, Watch::Wait));

  std::printf("Idle open port over %d s (whole process, main thread asleep):\n",
              options.idleSeconds);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // let the last sample settle
  // The /proc reading stays outside the process figure.
  const ThreadRuns receiveBefore = OtherThreadsRuns();
  const Usage before = ProcessUsage();
  std::this_thread::sleep_for(std::chrono::seconds(options.idleSeconds));
  const Usage after = ProcessUsage();
  const ThreadRuns receiveAfter = OtherThreadsRuns();
  const double cpuMs = after.cpuMs - before.cpuMs;
  std::printf(
      "  CPU time %.3f ms (%.4f %% of one core), voluntary context switches %ld, "
      "involuntary %ld\n",
      cpuMs, cpuMs / (options.idleSeconds * 10.0),
      after.voluntarySwitches - before.voluntarySwitches,
      after.involuntarySwitches - before.involuntarySwitches);
  if (receiveAfter.available) {
    std::printf("  receive thread: CPU time %.3f ms, scheduled %lld times\n",
                receiveAfter.cpuMs - receiveBefore.cpuMs,
                receiveAfter.timesScheduled - receiveBefore.timesScheduled);
  }
  port.ClosePort();
  return 0;
}
