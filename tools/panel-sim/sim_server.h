// Runs the simulated panel until it is stopped; returns the process exit status.
#pragma once

#include "sim_options.h"

namespace qf40::panelsim {

int RunPanelSimulator(const SimOptions& options);

}  // namespace qf40::panelsim
