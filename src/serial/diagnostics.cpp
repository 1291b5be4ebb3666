#include "serial/diagnostics.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace qf40::serial {

bool DebugEnabled() {
  static const bool enabled = [] {
    const char* value = std::getenv("QF40_DEBUG");
    return value != nullptr && *value != '\0';
  }();
  return enabled;
}

void DebugLine(const char* format, ...) {
  if (!DebugEnabled()) return;
  char line[512];
  int prefix = std::snprintf(line, sizeof line, "qf40 serial: ");
  va_list args;
  va_start(args, format);
  int body = std::vsnprintf(line + prefix, sizeof line - prefix - 1, format, args);
  va_end(args);
  std::size_t length = prefix + (body < 0 ? 0 : static_cast<std::size_t>(body));
  if (length > sizeof line - 2) length = sizeof line - 2;
  line[length++] = '\n';
  // One write per line, so that lines from the receive thread and the caller never interleave.
  [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line, length);
}

}  // namespace qf40::serial
