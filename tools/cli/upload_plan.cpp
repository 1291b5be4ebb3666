#include "upload_plan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <tuple>

namespace qf40::cli {
namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// What makes two names one device: the device number of a device node (std::filesystem's
// equivalent() cannot compare character devices), the file of anything else, the text of a
// name that does not exist.
struct DeviceIdentity {
  enum class Kind { Node, File, Name } kind = Kind::Name;
  std::uint64_t first = 0;
  std::uint64_t second = 0;
  std::string name;
  auto operator<=>(const DeviceIdentity&) const = default;
};

DeviceIdentity IdentityOf(const std::string& device) {
  struct stat info {};
  if (::stat(device.c_str(), &info) != 0) return {DeviceIdentity::Kind::Name, 0, 0, device};
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    return {DeviceIdentity::Kind::Node,
            S_ISCHR(info.st_mode) ? 0u : 1u,
            static_cast<std::uint64_t>(info.st_rdev),
            {}};
  }
  return {DeviceIdentity::Kind::File,
          static_cast<std::uint64_t>(info.st_dev),
          static_cast<std::uint64_t>(info.st_ino),
          {}};
}

}  // namespace

std::vector<RepeatedDevice> FindRepeatedDevices(const std::vector<std::string>& devices) {
  std::vector<DeviceIdentity> identities;
  identities.reserve(devices.size());
  for (const std::string& device : devices) identities.push_back(IdentityOf(device));

  // Sorted by identity, then by place: each run of one identity starts with its first name.
  std::vector<std::size_t> order(devices.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::tie(identities[a], a) < std::tie(identities[b], b);
  });
  std::vector<RepeatedDevice> repeats;
  std::size_t runStart = 0;
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (identities[order[i]] == identities[order[runStart]]) {
      repeats.push_back({order[i], order[runStart]});
    } else {
      runStart = i;
    }
  }
  std::sort(repeats.begin(), repeats.end(),
            [](const RepeatedDevice& a, const RepeatedDevice& b) { return a.index < b.index; });
  return repeats;
}

ParsedPlan ParsePlan(std::string_view text, const std::filesystem::path& planPath) {
  ParsedPlan plan;
  // Editors on some systems start a UTF-8 text with a byte order mark.
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const int number = ++plan.lines;

    const std::string_view content = Trim(raw);
    if (content.empty() || content.front() == '#') continue;
    // A name cannot hold a NUL byte: the system would read it only up to there.
    if (content.find('\0') != std::string_view::npos) {
      plan.problems.push_back({number, "a NUL byte in the line; no file name holds one"});
      continue;
    }
    const std::size_t gap = content.find_first_of(kBlanks);
    const std::string_view file = gap == std::string_view::npos ? "" : Trim(content.substr(gap));
    if (file.empty()) {
      plan.problems.push_back({number, "want DEVICE FILE, found only one word"});
      continue;
    }

    PlanLine panel{number, std::string(content.substr(0, gap)), std::filesystem::path(file)};
    if (panel.file.is_relative()) panel.file = planPath.parent_path() / panel.file;
    plan.panels.push_back(std::move(panel));
  }
  return plan;
}

}  // namespace qf40::cli
