// What a shell command prints on standard output, for tests that ask an outside tool (pdftotext,
// pdfinfo) about a file.
#pragma once

#include <string>

namespace qf40::test_support {

// Empty when the command could not be started.
std::string ShellOutput(const std::string& command);

}  // namespace qf40::test_support
