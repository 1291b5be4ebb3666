// The plan of a site upload: one panel a line, "DEVICE FILE", with blank lines and # comments.
// Standard library and POSIX only.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qf40::cli {

struct PlanLine {
  int line = 0;  // 1-based line of the plan
  std::string device;
  std::filesystem::path file;  // a relative file is taken relative to the plan's folder
};

struct PlanProblem {
  int line = 0;
  std::string message;
};

// The panels of `text`, read from the plan at `planPath`, and every line's problem.
struct ParsedPlan {
  std::vector<PlanLine> panels;
  std::vector<PlanProblem> problems;
  int lines = 0;
};
ParsedPlan ParsePlan(std::string_view text, const std::filesystem::path& planPath);

// A device that names one listed before it: the same text, or another name of the same device
// node (a link, /dev/serial/by-id/...), with the index of the first one that names it.
struct RepeatedDevice {
  std::size_t index = 0;
  std::size_t earlier = 0;
};
// Every repeat, in the order of `devices`; O(n log n), one stat a device.
std::vector<RepeatedDevice> FindRepeatedDevices(const std::vector<std::string>& devices);

}  // namespace qf40::cli
