// Turns SIGTERM, SIGINT and SIGHUP into a readable descriptor, so the event loop can end in
// order (removing the link) instead of dying inside a system call.
#pragma once

#include <signal.h>

#include <string>

#include "unique_fd.h"

namespace qf40::panelsim {

class StopSignals {
 public:
  StopSignals() = default;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  // Blocks the stop signals and receives them through a signalfd (process-wide; one instance
  // at a time). Also ignores SIGPIPE, so a closed standard output or record pipe is an error
  // return rather than death.
  bool Install(std::string& error);

  // Readable once a stop signal has arrived.
  int Descriptor() const { return signals_.Get(); }

  // The signal that arrived, or 0.
  int Received() const;

 private:
  UniqueFd signals_;
  sigset_t previousMask_{};
  bool installed_ = false;
  mutable int received_ = 0;
};

}  // namespace qf40::panelsim
