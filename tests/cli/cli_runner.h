// Runs the real qf40-cli binary and collects its exit code and output.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace qf40::cli_test {

struct CliResult {
  int exitCode = -1;  // 128 + signal number when the tool was killed by a signal
  std::string out;
  std::string err;
};

// stdoutTo names where the tool's stdout goes instead of being collected (e.g. "/dev/full").
CliResult RunCli(const std::vector<std::string>& args, const std::string& stdoutTo = "");

// Root reads and writes past permission bits: this runs the tool as nobody when the tests run as
// root, and as the user otherwise. Empty when root cannot be given up here, or nobody may not
// reach the tool. The files the tool is to see must be reachable by nobody.
std::optional<CliResult> RunCliAsOrdinaryUser(const std::vector<std::string>& args);

// Runs the tool with its address space limited to `bytes` (RLIMIT_AS), as a small machine or a
// container would; allocations beyond it fail inside the tool.
CliResult RunCliWithin(const std::vector<std::string>& args, std::size_t bytes);

bool RunningAsRoot();  // root reads and writes past permission bits

// The tool running in the background, its stdout and stderr in files, for commands that run
// until stopped or are stopped half-way.
class BackgroundCli {
 public:
  BackgroundCli(const std::vector<std::string>& args, const std::string& outPath,
                const std::string& errPath);
  // Kills a tool still running.
  ~BackgroundCli();
  BackgroundCli(const BackgroundCli&) = delete;
  BackgroundCli& operator=(const BackgroundCli&) = delete;

  void Signal(int signal) const;
  // The exit code (128 + signal number after a signal), or empty while it still runs after
  // `wait`.
  std::optional<int> WaitForExit(std::chrono::milliseconds wait);

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

std::string ReadText(const std::string& path);

}  // namespace qf40::cli_test
