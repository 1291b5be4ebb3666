// Runs the real qf40-cli binary and collects its exit code and output.
#pragma once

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

}  // namespace qf40::cli_test
