// Runs a many-panel upload from the command line: progress, Ctrl+C, summary, exit code.
#pragma once

#include <vector>

#include "upload_jobs.h"

namespace qf40::cli {

struct SiteOptions {
  bool json = false;
  int retries = 0;
};

// 0 when every panel ends with "載入成功", 1 otherwise.
int UploadToSite(const std::vector<NamedJob>& jobs, const SiteOptions& options);

}  // namespace qf40::cli
