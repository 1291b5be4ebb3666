// The panel's end of a pseudo-terminal; a client opens the other end as its serial port.
#pragma once

#include <optional>
#include <string>

#include "unique_fd.h"

namespace qf40::panelsim {

class PseudoTerminal {
 public:
  // A raw-mode pseudo-terminal, or nullopt with `error` saying what failed.
  static std::optional<PseudoTerminal> Open(std::string& error);

  int Master() const { return master_.Get(); }
  const std::string& DevicePath() const { return devicePath_; }

  // Opens our own hold on the client's end again after it was hung up.
  bool ReopenDeviceSide(std::string& error);

  // Closes both ends: a client sees its line hang up.
  void HangUp();

 private:
  PseudoTerminal() = default;

  UniqueFd master_;
  // Kept open so that the master does not report a hang-up whenever no client has the
  // device open; it also keeps the terminal's settings between clients.
  UniqueFd deviceSide_;
  std::string devicePath_;
};

}  // namespace qf40::panelsim
