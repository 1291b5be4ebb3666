/*
 * Starts the simulator binary with posix_spawn. Its standard input and output are pipes, and its
 * standard error goes to a scratch file named by a clock tick. Tests can then read the first
 * output line, write or close its input, signal it, reap its exit status, read its error file and
 * its CPU time. exitStatus_ caches the reaped status, which makes Signal and the destructor leave
 * a reaped pid alone. The destructor sends SIGTERM to a child still running, escalates to SIGKILL
 * after 10 s, closes both pipes and deletes the error file.
 */
#include "sim/sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/waiting.h"

// Passed to posix_spawn so that the child inherits the test's environment variables.
extern char** environ;

namespace qf40::panelsim::test {

namespace {

using Clock = std::chrono::steady_clock;

std::array<int, 2> Pipe() {
  std::array<int, 2> ends{};
  // Close-on-exec, so a later child never holds another child's input open.
  if (::pipe2(ends.data(), O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return ends;
}

}  // namespace

// The steady-clock tick count gives each instance its own error file name in the scratch
// directory.
SimProcess::SimProcess(const std::string& scratchDir, const std::vector<std::string>& args)
    : errorPath_(scratchDir + "/sim-stderr-" +
                 std::to_string(Clock::now().time_since_epoch().count())) {
  const auto input = Pipe();
  const auto output = Pipe();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads from the input pipe's read end and writes to the output pipe's write end.
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  // The child opens the error file itself, truncating any earlier content.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);

  // argv[0] is the binary path. The argv pointers refer to the buffers in `words`, which must
  // outlive the spawn call.
  std::vector<std::string> words = {QF40_PANEL_SIM_PATH};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const int failed =
      ::posix_spawn(&pid_, QF40_PANEL_SIM_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  inputFd_ = input[1];
  outputFd_ = output[0];
  if (failed != 0) {
    pid_ = -1;
    throw std::runtime_error(std::string("cannot start ") + QF40_PANEL_SIM_PATH);
  }
}

SimProcess::~SimProcess() {
  // Only a child that was started and not yet reaped gets signalled. WaitForExit also reaps it.
  if (pid_ > 0 && !exitStatus_) {
    Signal(SIGTERM);
    if (!WaitForExit(10s)) {
      Signal(SIGKILL);
      WaitForExit(10s);
    }
  }
  if (inputFd_ >= 0) ::close(inputFd_);
  if (outputFd_ >= 0) ::close(outputFd_);
  ::unlink(errorPath_.c_str());
}

// Output accumulates in outputSoFar_, so repeated calls return the same line and bytes after the
// newline are kept.
std::string SimProcess::FirstLine(std::chrono::milliseconds timeout) {
  const test_support::Deadline deadline(timeout);
  while (outputSoFar_.find('\n') == std::string::npos) {
    pollfd fd{outputFd_, POLLIN, 0};
    // The poll waits only for the time left before the deadline.
    const int ready = ::poll(&fd, 1, deadline.PollMs());
    if (ready < 0 && errno == EINTR) continue;
    // Time-out or a poll error returns an empty string.
    if (ready <= 0) return {};
    std::array<char, 256> chunk{};
    const ssize_t got = ::read(outputFd_, chunk.data(), chunk.size());
    // End-of-file or a read error before any newline also returns an empty string.
    if (got <= 0) return {};
    outputSoFar_.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return outputSoFar_.substr(0, outputSoFar_.find('\n'));
}

// Once the child is reaped its pid may be reused, so no signal is sent after that.
void SimProcess::Signal(int signal) const {
  if (pid_ > 0 && !exitStatus_) ::kill(pid_, signal);
}

void SimProcess::WriteInput(const std::string& text) {
  // A single write. A short write counts as failure and throws.
  if (::write(inputFd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("writing to the simulator's input failed");
  }
}

// Closing the write end lets the child see end-of-file on its input.
void SimProcess::CloseInput() {
  if (inputFd_ >= 0) ::close(inputFd_);
  inputFd_ = -1;
}

// Polls waitpid with WNOHANG every 10 ms until the deadline. Death by SIGTERM, for example,
// becomes -SIGTERM.
std::optional<int> SimProcess::WaitForExit(std::chrono::milliseconds timeout) {
  const test_support::Deadline deadline(timeout);
  while (!exitStatus_) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      break;
    }
    if (deadline.Passed()) return std::nullopt;
    std::this_thread::sleep_for(10ms);
  }
  // Later calls return the cached status without calling waitpid.
  return exitStatus_;
}

std::string SimProcess::ErrorOutput() const {
  std::ifstream file(errorPath_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::chrono::milliseconds SimProcess::CpuTime() const {
  // Fields 14 and 15 of /proc/<pid>/stat, after the command name in parentheses.
  std::ifstream file("/proc/" + std::to_string(pid_) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // rfind is used because the command name may itself contain ')' or spaces. The +2 skips ") ", so
  // the first field read is field 3.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  long long user = 0;
  long long system = 0;
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) user = std::stoll(field);
    if (index == 15) system = std::stoll(field);
  }
  const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
  // Converts ticks to milliseconds. For example, 30 user plus 20 system ticks at 100 ticks per
  // second give 500 ms.
  return std::chrono::milliseconds((user + system) * 1000 / ticksPerSecond);
}

}  // namespace qf40::panelsim::test
