// Runs qf40-panel-sim as a child process the way a user or a test harness would.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace qf40::panelsim::test {

using namespace std::chrono_literals;

class SimProcess {
 public:
  // Starts the program with `args`. Its standard input is a pipe this object holds open, its
  // standard output a pipe for the first line, its standard error a file in `scratchDir`.
  SimProcess(const std::string& scratchDir, const std::vector<std::string>& args);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  pid_t Pid() const { return pid_; }

  // The first line of standard output, waited for up to `timeout`; empty if none came.
  std::string FirstLine(std::chrono::milliseconds timeout = 10s);

  void Signal(int signal) const;
  void WriteInput(const std::string& text);
  void CloseInput();

  // Exit status after a normal exit, -signal after death by a signal, nullopt on time-out.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = 10s);

  std::string ErrorOutput() const;

  // CPU time (user and system) the process has used so far.
  std::chrono::milliseconds CpuTime() const;

 private:
  pid_t pid_ = -1;
  int inputFd_ = -1;
  int outputFd_ = -1;
  std::string errorPath_;
  std::string outputSoFar_;
  std::optional<int> exitStatus_;
};

}  // namespace qf40::panelsim::test
