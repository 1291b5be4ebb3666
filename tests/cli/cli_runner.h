// Runs the real qf40-cli binary and collects its exit code and output.
#pragma once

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

bool RunningAsRoot();  // root reads and writes past permission bits

}  // namespace qf40::cli_test
