// Reads a site plan's file as outside input: a regular file of bounded size only, so that a
// folder, a device, a pipe without a writer or an endless file gives a reason instead of a
// crash, a hang or all of memory. Standard library and POSIX only.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace qf40::cli {

// Far above any site (a line per panel); keeps a wrong file from filling memory.
inline constexpr std::size_t kMaxPlanSize = 4 * 1024 * 1024;

struct PlanText {
  std::optional<std::string> text;
  std::string problem;  // why there is no text, e.g. "is a directory"
};

PlanText ReadPlanFile(const std::string& path);

}  // namespace qf40::cli
