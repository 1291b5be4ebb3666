/*
 * Runs the command through popen and collects its standard output in 4096-byte chunks until fread
 * returns nothing; standard error is not captured.
 */
#include "support/shell_output.h"

#include <array>
#include <cstdio>

namespace qf40::test_support {

std::string ShellOutput(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  std::array<char, 4096> buffer{};
  std::size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

}  // namespace qf40::test_support
