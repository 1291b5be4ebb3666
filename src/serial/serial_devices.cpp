#include "serial/serial_devices.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <system_error>

namespace qf40::serial {
namespace fs = std::filesystem;

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// "ttyUSB10" after "ttyUSB9": the trailing number compares as a number.
bool NaturalLess(const std::string& a, const std::string& b) {
  auto split = [](const std::string& name) {
    std::size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])) != 0) --digits;
    return std::pair{name.substr(0, digits), name.substr(digits)};
  };
  const auto [stemA, numberA] = split(a);
  const auto [stemB, numberB] = split(b);
  if (stemA != stemB) return stemA < stemB;
  if (numberA.size() != numberB.size()) return numberA.size() < numberB.size();
  return numberA < numberB;
}

std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  return names;
}

// A built-in port answers when the kernel found a UART behind it: its sysfs type is not 0
// (PORT_UNKNOWN). Reading sysfs, unlike opening the device, never raises DTR on a live line.
bool HasUart(const DeviceFolders& folders, const std::string& name) {
  std::ifstream typeFile(folders.sysTty / name / "type");
  int type = 0;
  return static_cast<bool>(typeFile >> type) && type != 0;
}

std::string KernelName(const fs::path& link) {
  std::error_code error;
  const fs::path target = fs::read_symlink(link, error);
  if (error) return {};
  return target.filename().string();
}

}  // namespace

std::string ReadableByIdName(std::string_view linkName) {
  std::string_view name = linkName;
  for (std::string_view bus : {"usb-", "pci-", "platform-"}) {
    if (StartsWith(name, bus)) {
      name.remove_prefix(bus.size());
      break;
    }
  }
  // The interface and port suffix tell nothing to a person choosing an adapter.
  if (const auto suffix = name.rfind("-if"); suffix != std::string_view::npos && suffix > 0) {
    name = name.substr(0, suffix);
  }
  std::string readable(name);
  std::replace(readable.begin(), readable.end(), '_', ' ');
  return readable.empty() ? std::string(linkName) : readable;
}

std::vector<SerialDevice> ListSerialDevices(const DeviceFolders& folders) {
  std::vector<SerialDevice> devices;
  std::set<std::string> covered;  // kernel names already listed through a by-id link

  const fs::path byId = folders.dev / "serial" / "by-id";
  for (const std::string& link : NamesIn(byId)) {
    const std::string kernelName = KernelName(byId / link);
    std::error_code error;
    if (kernelName.empty() || !fs::exists(byId / link, error)) continue;  // a dangling link
    covered.insert(kernelName);
    devices.push_back(
        {(byId / link).string(), ReadableByIdName(link) + " (" + kernelName + ")", kernelName});
  }

  const std::vector<std::string> names = NamesIn(folders.dev);
  for (std::string_view prefix : {"ttyUSB", "ttyACM"}) {
    for (const std::string& name : names) {
      if (!StartsWith(name, prefix) || covered.contains(name)) continue;
      devices.push_back({(folders.dev / name).string(), name, name});
    }
  }
  for (const std::string& name : names) {
    if (!StartsWith(name, "ttyS") || !HasUart(folders, name)) continue;
    devices.push_back({(folders.dev / name).string(), name, name});
  }
  return devices;
}

}  // namespace qf40::serial
