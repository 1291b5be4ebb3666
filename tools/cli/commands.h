// The commands of qf40-cli; each takes the arguments after its name and returns the exit code.
#pragma once

#include "cli_common.h"

namespace qf40::cli {

extern const CommandUsage kNewUsage;
extern const CommandUsage kInfoUsage;
extern const CommandUsage kDumpUsage;
extern const CommandUsage kUploadUsage;
extern const CommandUsage kRespondUsage;
extern const CommandUsage kExportUsage;
extern const CommandUsage kImportUsage;
extern const CommandUsage kDiffUsage;
extern const CommandUsage kSheetUsage;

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
