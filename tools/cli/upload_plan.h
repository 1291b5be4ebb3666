// The plan of a site upload: one panel a line, "DEVICE FILE", with blank lines and # comments.
// Standard library only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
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

// The panels of `text`, read from the plan at `planPath`; the first problem otherwise.
std::variant<std::vector<PlanLine>, PlanProblem> ParsePlan(std::string_view text,
                                                           const std::filesystem::path& planPath);

// The first device that names one already listed (the same text, or another name of the same
// device node), with the index of the one it repeats.
struct RepeatedDevice {
  std::size_t index = 0;
  std::size_t earlier = 0;
};
std::optional<RepeatedDevice> FindRepeatedDevice(const std::vector<std::string>& devices);

}  // namespace qf40::cli
