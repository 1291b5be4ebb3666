// qf40-panel-sim: a keypad panel on a pseudo-terminal.
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "qf40_version.h"
#include "sim_options.h"
#include "sim_server.h"

int main(int argc, char** argv) {
  using qf40::panelsim::ParsedOptions;
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // --version is honoured anywhere among the arguments and before parsing, so it answers even
  // beside options the parser would reject.
  if (std::find(args.begin(), args.end(), "--version") != args.end()) {
    std::printf("qf40-panel-sim %s\n", qf40::kPackageVersion);
    return 0;
  }
  const ParsedOptions parsed = qf40::panelsim::ParseOptions(args);
  switch (parsed.outcome) {
    case ParsedOptions::Outcome::ShowHelp:
      std::fputs(qf40::panelsim::HelpText("qf40-panel-sim").c_str(), stdout);
      return 0;
    // Bad options exit with 2 and help with 0; a run returns whatever RunPanelSimulator returns.
    case ParsedOptions::Outcome::Invalid:
      std::fprintf(stderr, "qf40-panel-sim: %s\nTry qf40-panel-sim --help.\n",
                   parsed.error.c_str());
      return 2;
    case ParsedOptions::Outcome::Run:
      break;
  }
  return qf40::panelsim::RunPanelSimulator(parsed.options);
}
