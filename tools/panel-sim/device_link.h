// A symbolic link with a stable name that points at the simulator's device.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace qf40::panelsim {

class DeviceLink {
 public:
  // Points `linkPath` at `target`. An existing symbolic link there is replaced; any other file
  // is left alone and the creation fails with `error` saying why.
  static std::optional<DeviceLink> Create(const std::string& linkPath, const std::string& target,
                                          std::string& error);

  DeviceLink(DeviceLink&& other) noexcept;
  DeviceLink& operator=(DeviceLink&&) = delete;
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;
  ~DeviceLink() { Remove(); }

  // Removes the link unless it has been pointed elsewhere meanwhile.
  void Remove();

 private:
  DeviceLink(std::string linkPath, std::string target)
      : linkPath_(std::move(linkPath)), target_(std::move(target)) {}

  std::string linkPath_;
  std::string target_;
};

}  // namespace qf40::panelsim
