// Runs the real qf40-cli binary and collects its exit code and output; temporary folders.
#pragma once

#include <cstdint>
#include <filesystem>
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

// A fresh folder, removed with everything in it (permissions restored first).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> entries() const;  // names in the folder, sorted

 private:
  std::filesystem::path path_;
};

using Bytes = std::vector<std::uint8_t>;
void WriteBytes(const std::string& path, const Bytes& bytes);
Bytes ReadBytes(const std::string& path);

bool RunningAsRoot();  // root reads and writes past permission bits

}  // namespace qf40::cli_test
