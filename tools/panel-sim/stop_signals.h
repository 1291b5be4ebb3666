// Turns SIGTERM, SIGINT and SIGHUP into a readable descriptor, so the event loop can end in
// order (removing the link) instead of dying inside a system call.
#pragma once

#include <string>

#include "unique_fd.h"

namespace qf40::panelsim {

class StopSignals {
 public:
  StopSignals() = default;
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  // Installs the handlers (process-wide; one instance at a time). Also ignores SIGPIPE, so a
  // closed standard output or record pipe is an error return rather than death.
  bool Install(std::string& error);

  // Readable once a stop signal has arrived.
  int Descriptor() const { return readEnd_.Get(); }

  // The signal that arrived, or 0.
  int Received() const;

 private:
  UniqueFd readEnd_;
  UniqueFd writeEnd_;
  bool installed_ = false;
};

}  // namespace qf40::panelsim
