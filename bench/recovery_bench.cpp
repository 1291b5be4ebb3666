// How long a recovery copy takes: building its bytes (the part the window does on its own
// thread) and writing them through the temporary file, fsync and rename (the part it hands to a
// worker). Prints p50 and p99 for a usual copy and for the largest one a project can make.
// Usage: qf40-bench-recovery [FOLDER] [SAMPLES]; FOLDER defaults to a new folder in /tmp, so
// give one on the disk the editor writes to ($XDG_STATE_HOME) for that disk's figures.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/project_document.h"
#include "model/recovery_copy.h"

namespace {

using namespace qf40;
using Clock = std::chrono::steady_clock;

RecoveryCopy MakeCopy(int keysTyped) {
  RecoveryCopy copy;
  const auto image = EncodeProjectFile(NewProjectFile(11));
  std::copy(image.begin(), image.end(), copy.project.begin());
  copy.fileName = "/home/tech/projects/site-a/keypad.qfe";
  copy.currentKey = 0;
  for (int key = 0; key < keysTyped; ++key) {
    for (int cell = 0; cell < kDataCellCount; ++cell) copy.typedCells.push_back({key, cell, U"3F"});
  }
  return copy;
}

struct Figures {
  double p50 = 0;
  double p99 = 0;
};

Figures Percentiles(std::vector<double> micros) {
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) {
    return micros[std::min(micros.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(micros.size())))];
  };
  return {at(0.50), at(0.99)};
}

double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void Measure(const char* what, const RecoveryCopy& copy, const std::string& path, int samples) {
  std::vector<double> encode;
  std::vector<double> write;
  std::size_t size = 0;
  for (int i = 0; i < samples; ++i) {
    RecoveryCopy changed = copy;
    changed.lastChange = std::chrono::system_clock::now();
    auto start = Clock::now();
    const auto bytes = EncodeRecoveryCopy(changed);
    encode.push_back(MicrosSince(start));
    size = bytes->size();
    start = Clock::now();
    if (auto failure = WriteRecoveryCopy(path, changed)) {
      std::fprintf(stderr, "%s\n", failure->c_str());
      std::exit(1);
    }
    write.push_back(MicrosSince(start));
  }
  const Figures e = Percentiles(encode);
  const Figures w = Percentiles(write);
  std::printf("| %s (%zu bytes) | %.0f µs | %.0f µs | %.2f ms | %.2f ms |\n", what, size, e.p50,
              e.p99, w.p50 / 1000, w.p99 / 1000);
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const fs::path folder =
      argc > 1 ? fs::path(argv[1])
               : fs::temp_directory_path() / ("qf40-bench-recovery-" + std::to_string(::getpid()));
  const int samples = argc > 2 ? std::atoi(argv[2]) : 200;
  fs::create_directories(folder);
  const std::string path = (folder / "bench.qf40-recovery").string();
  std::printf("%d samples in %s\n\n", samples, folder.c_str());
  std::printf(
      "| copy | encode p50 | encode p99 | write p50 | write p99 |\n|---|---|---|---|---|\n");
  Measure("no typed cells", MakeCopy(0), path, samples);
  Measure("one key's 100 cells typed", MakeCopy(1), path, samples);
  Measure("all 64 keys' cells typed", MakeCopy(kSlotCount), path, samples);
  fs::remove(path);
  if (argc <= 1) fs::remove(folder);
  return 0;
}
