// Command line of qf40-panel-sim.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "panel_session.h"

namespace qf40::panelsim {

struct SimOptions {
  PanelBehaviour behaviour;
  std::string linkPath;    // empty: no link
  std::string recordPath;  // empty: no record
  bool verbose = false;
  // The attached device's role: answer read requests with this value, take write-backs.
  std::optional<std::uint8_t> deviceValue;
  // A panel's role: press key `pressKey` of `pressProject` (after a second, then every
  // `pressEveryMs` when not 0).
  std::string pressProject;
  int pressKey = 0;
  std::uint32_t pressEveryMs = 0;
};

struct ParsedOptions {
  enum class Outcome { Run, ShowHelp, Invalid };
  Outcome outcome = Outcome::Run;
  SimOptions options;
  std::string error;  // for Invalid: what is wrong, naming the option
};

// `args` excludes the program name.
ParsedOptions ParseOptions(std::span<const std::string_view> args);

std::string HelpText(std::string_view programName);

}  // namespace qf40::panelsim
