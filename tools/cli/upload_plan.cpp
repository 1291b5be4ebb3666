#include "upload_plan.h"

#include <system_error>

namespace qf40::cli {
namespace {

constexpr std::string_view kBlanks = " \t\r";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

bool SameDevice(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

std::optional<RepeatedDevice> FindRepeatedDevice(const std::vector<std::string>& devices) {
  for (std::size_t i = 0; i < devices.size(); ++i) {
    for (std::size_t k = 0; k < i; ++k) {
      if (SameDevice(devices[k], devices[i])) return RepeatedDevice{i, k};
    }
  }
  return std::nullopt;
}

std::variant<std::vector<PlanLine>, PlanProblem> ParsePlan(std::string_view text,
                                                           const std::filesystem::path& planPath) {
  std::vector<PlanLine> panels;
  int number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++number;

    const std::string_view content = Trim(raw);
    if (content.empty() || content.front() == '#') continue;
    const std::size_t gap = content.find_first_of(kBlanks);
    const std::string_view file = gap == std::string_view::npos ? "" : Trim(content.substr(gap));
    if (file.empty()) return PlanProblem{number, "want DEVICE FILE, found only one word"};

    PlanLine panel{number, std::string(content.substr(0, gap)), std::filesystem::path(file)};
    if (panel.file.is_relative()) panel.file = planPath.parent_path() / panel.file;
    panels.push_back(std::move(panel));
  }
  if (panels.empty()) return PlanProblem{number, "the plan names no panel"};
  return panels;
}

}  // namespace qf40::cli
