// The commands of qf40-cli; each takes the arguments after its name and returns the exit code.
#pragma once

#include "cli_common.h"

namespace qf40::cli {

int RunNew(const CommandLine& line);
int RunInfo(const CommandLine& line);
int RunDump(const CommandLine& line);
int RunUpload(const CommandLine& line);
int RunRespond(const CommandLine& line);
int RunExport(const CommandLine& line);
int RunImport(const CommandLine& line);
int RunDiff(const CommandLine& line);
int RunSheet(const CommandLine& line);

}  // namespace qf40::cli
