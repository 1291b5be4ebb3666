/*
 * Starts the qf40-cli binary at QF40_CLI_PATH as a child process in one of three ways: spawned and
 * waited for, forked and dropped to nobody, or forked with a capped address space. A fourth way,
 * the BackgroundCli handle, is for commands that run until stopped. Each run builds its argument
 * vector with Argv, reads stdin from /dev/null and sends stdout and stderr into files named by a
 * Capture. Collect then waits for the child and reads those files into a CliResult. The fork paths
 * make only async-signal-safe calls between fork and execve, and report their own failures through
 * reserved exit codes.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.h"

// Passed to posix_spawn and execve so the tool inherits the test's current environment, including
// variables a test has just changed with setenv.
extern char** environ;

namespace qf40::cli_test {
namespace {

namespace fs = std::filesystem;

// Used as both the uid and the gid when root is dropped.
constexpr uid_t kNobody = 65534;

// Output goes to files rather than pipes, so a large dump can never block the tool.
struct Capture {
  // An empty stdoutTo means stdout is collected from a file in the capture's own folder; otherwise
  // it goes to the named path and the result's out stays empty.
  explicit Capture(const std::string& stdoutTo)
      : outPath(stdoutTo.empty() ? folder.file("stdout") : stdoutTo),
        errPath(folder.file("stderr")),
        collectOut(stdoutTo.empty()) {}
  // Declared before the paths because members are built in declaration order, and outPath and
  // errPath are built from this folder.
  test_support::TempDir folder;
  std::string outPath;
  std::string errPath;
  bool collectOut;
};

// The tool's argument vector; `storage` keeps the strings alive.
std::vector<char*> Argv(const std::vector<std::string>& args, std::vector<std::string>& storage) {
  // argv[0] is the tool's path, which posix_spawn and execve also use as the program to run.
  storage = {QF40_CLI_PATH};
  storage.insert(storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers point into storage's strings, so storage must not change until the exec; the
  // nullptr that follows ends the vector as exec requires.
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  return argv;
}

CliResult Collect(pid_t pid, const Capture& capture) {
  int status = 0;
  // waitpid can fail, for instance with EINTR; the loop retries on any failure until the child is
  // reaped.
  while (waitpid(pid, &status, 0) < 0) {
  }
  CliResult result;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  // A child killed by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) result.exitCode = 128 + WTERMSIG(status);
  if (capture.collectOut) result.out = ReadText(capture.outPath);
  result.err = ReadText(capture.errPath);
  return result;
}

// The caller treats any exit with this code as being unable to drop root, even when the tool
// itself exits with 77.
constexpr int kCannotGiveUpRoot = 77;

// In a forked child: stdin from /dev/null, stdout and stderr into the capture files. Only
// async-signal-safe calls.
bool RedirectInto(const Capture& capture) {
  // All three opens come before any dup2, so a failed open leaves the standard streams as they
  // were before the child exits.
  const int in = open("/dev/null", O_RDONLY);
  const int out = open(capture.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int err = open(capture.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  return in >= 0 && out >= 0 && err >= 0 && dup2(in, 0) >= 0 && dup2(out, 1) >= 0 &&
         dup2(err, 2) >= 0;
}

}  // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::string& stdoutTo) {
  const Capture capture(stdoutTo);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The child opens the capture files with mode 0600 and truncates them, so a reused path starts
  // empty.
  posix_spawn_file_actions_addopen(&actions, 1, capture.outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, capture.errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> storage;
  const std::vector<char*> argv = Argv(args, storage);
  pid_t pid = 0;
  // posix_spawn returns an error number instead of setting errno, and any nonzero value means no
  // child was started.
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + storage[0]);
  return Collect(pid, capture);
}

std::optional<CliResult> RunCliAsOrdinaryUser(const std::vector<std::string>& args) {
  const Capture capture("");
  std::vector<std::string> storage;
  const std::vector<char*> argv = Argv(args, storage);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    // Only async-signal-safe calls from here to the exec. The output files are opened while
    // still root, so the tool writes them whoever it runs as.
    if (!RedirectInto(capture)) _exit(kCannotGiveUpRoot);
    // Groups are cleared and the gid is set before the uid, because once the uid is nobody the
    // process may no longer change its groups or gid.
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)) {
      _exit(kCannotGiveUpRoot);
    }
    execve(argv[0], argv.data(), environ);
    _exit(kCannotGiveUpRoot);  // nobody may not run the tool from where it was built
  }
  CliResult result = Collect(pid, capture);
  if (result.exitCode == kCannotGiveUpRoot) return std::nullopt;
  return result;
}

CliResult RunCliWithin(const std::vector<std::string>& args, std::size_t bytes) {
  const Capture capture("");
  std::vector<std::string> storage;
  const std::vector<char*> argv = Argv(args, storage);
  // The soft and hard limits are both set to bytes, so the tool cannot raise its own limit.
  const rlimit limit{bytes, bytes};
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot fork");
  if (pid == 0) {
    // Only async-signal-safe calls from here to the exec.
    if (!RedirectInto(capture) || setrlimit(RLIMIT_AS, &limit) != 0) _exit(127);
    execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  return Collect(pid, capture);
}

bool RunningAsRoot() {
  return geteuid() == 0;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Unlike RunCli, the caller names the output files, so a test can read them while the tool is
// still running.
BackgroundCli::BackgroundCli(const std::vector<std::string>& args, const std::string& outPath,
                             const std::string& errPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  std::vector<std::string> storage;
  const std::vector<char*> argv = Argv(args, storage);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + storage[0]);
}

// Once the child has been reaped its pid may be reused, so no signal is sent; otherwise the child
// is killed and then reaped.
BackgroundCli::~BackgroundCli() {
  if (exitCode_) return;
  Signal(SIGKILL);
  WaitForExit(std::chrono::seconds(10));
}

void BackgroundCli::Signal(int signal) const {
  if (!exitCode_) kill(pid_, signal);
}

std::optional<int> BackgroundCli::WaitForExit(std::chrono::milliseconds wait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  // Polls with WNOHANG every 10 ms until the child is reaped or the deadline passes; once the exit
  // has been stored, later calls return it without waiting.
  while (!exitCode_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return exitCode_;
}

}  // namespace qf40::cli_test
