// Diagnostic lines of the serial layer: written to stderr only when QF40_DEBUG is set.
#pragma once

namespace qf40::serial {

// Reads QF40_DEBUG once; call it early on the main thread so that no receive thread is the
// first to look at the environment.
bool DebugEnabled();

// One printf-style line, prefixed and newline-terminated.
void DebugLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qf40::serial
