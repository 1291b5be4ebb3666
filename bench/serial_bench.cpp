// Measures the serial port over a pseudo-terminal: how long an arriving message takes to show in
// ReceivedCount (1-byte and 116-byte messages, polled and waited for, beside a bare reader as the
// floor), and the CPU an idle open port costs.
//
//   qf40-bench-serial [--samples N] [--idle-seconds S]
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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
using qf40::serial::kReadChunk;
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

// The device end of a pseudo-terminal whose slave side the port opens.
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
    slavePath_ = name;
  }
  ~Device() { close(master_); }
  const std::string& SlavePath() const { return slavePath_; }
  void Send(const std::vector<std::uint8_t>& message) const {
    if (write(master_, message.data(), message.size()) != static_cast<ssize_t>(message.size())) {
      std::perror("write");
      std::exit(1);
    }
  }

 private:
  int master_ = -1;
  std::string slavePath_;
};

// The floor: a bare thread that poll()s the raw slave side and counts what it reads, so that the
// port's own share can be told from the kernel's and the machine's.
class BareReader {
 public:
  explicit BareReader(const std::string& path) {
    fd_ = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios raw{};
    if (fd_ < 0 || tcgetattr(fd_, &raw) != 0) {
      std::perror(path.c_str());
      std::exit(1);
    }
    cfmakeraw(&raw);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd_, TCSANOW, &raw);
    thread_ = std::thread([this] { Run(); });
  }
  ~BareReader() {
    stop_ = true;
    thread_.join();
    close(fd_);
  }
  void Reset() { count_ = 0; }
  std::int32_t Count() const { return count_.load(); }

 private:
  void Run() {
    std::uint8_t chunk[kReadChunk];
    while (!stop_) {
      pollfd readable{fd_, POLLIN, 0};
      if (poll(&readable, 1, 50) <= 0) continue;
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n > 0) count_ += static_cast<std::int32_t>(n);
    }
  }

  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::atomic<std::int32_t> count_{0};
  std::thread thread_;
};

// Time from the device's write until `arrived` says the whole message is counted, per sample.
template <typename Reset, typename Arrived>
std::vector<double> MeasureArrival(const Device& device, std::size_t size, int samples, Reset reset,
                                   Arrived arrived) {
  const std::vector<std::uint8_t> message(size, 0x4F);
  std::vector<double> micros;
  micros.reserve(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    reset();
    const auto start = Clock::now();
    device.Send(message);
    if (!arrived(static_cast<std::int32_t>(size))) {
      std::fprintf(stderr, "message %d did not arrive\n", i);
      std::exit(1);
    }
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    // Let the reader go back to sleep, so every message is a fresh arrival.
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  std::sort(micros.begin(), micros.end());
  return micros;
}

// Polls a count; yielding keeps the spin from taking a core the receive path needs.
template <typename Count>
bool SpinUntil(Count count, std::int32_t wanted) {
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (count() < wanted) {
    if (Clock::now() > end) return false;
    std::this_thread::yield();
  }
  return true;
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
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
  };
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

  std::printf("qf40-bench-serial: pseudo-terminal %s, %d samples per row, %u cores, load %s\n",
              device.SlavePath().c_str(), options.samples, std::thread::hardware_concurrency(),
              LoadAverage().c_str());
  std::printf("Arrival to count (device write until the whole message is counted):\n");
  {
    BareReader bare(device.SlavePath());
    const auto reset = [&] { bare.Reset(); };
    const auto spin = [&](std::int32_t n) { return SpinUntil([&] { return bare.Count(); }, n); };
    MeasureArrival(device, 1, std::min(options.samples, 200), reset, spin);  // warm-up
    PrintLatency("floor: bare poll+read thread, 1 B",
                 MeasureArrival(device, 1, options.samples, reset, spin));
    PrintLatency("floor: bare poll+read thread, 116 B",
                 MeasureArrival(device, 116, options.samples, reset, spin));
  }

  if (!port.OpenDevice(device.SlavePath(), qf40::kPortDefaults).Opened()) return 1;
  const auto reset = [&] { port.ResetReceived(); };
  const auto spin = [&](std::int32_t n) {
    return SpinUntil([&] { return port.ReceivedCount(); }, n);
  };
  const auto wait = [&](std::int32_t n) { return port.WaitReceived(n, std::chrono::seconds(5)); };
  MeasureArrival(device, 1, std::min(options.samples, 200), reset, spin);  // warm-up
  PrintLatency("port, polling ReceivedCount, 1 B",
               MeasureArrival(device, 1, options.samples, reset, spin));
  PrintLatency("port, polling ReceivedCount, 116 B",
               MeasureArrival(device, 116, options.samples, reset, spin));
  PrintLatency("port, WaitReceived, 1 B", MeasureArrival(device, 1, options.samples, reset, wait));
  PrintLatency("port, WaitReceived, 116 B",
               MeasureArrival(device, 116, options.samples, reset, wait));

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
