// Command line of qf40-panel-sim.
#pragma once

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
