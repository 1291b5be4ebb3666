/*
 * Keeps a symbolic link pointing at the simulator's device while a DeviceLink lives. Create makes
 * the link or swaps an existing link over. Remove, also run by the destructor, deletes the link
 * only while it still points at the recorded target. Moving empties the source, so the moved-from
 * object's Remove does nothing.
 */
#include "device_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace qf40::panelsim {

namespace {

// Reads errno at the time of the call, so callers build the message before any further system
// call.
std::string Reason() {
  return std::strerror(errno);
}

std::optional<std::string> ReadLink(const std::string& path) {
  std::string target(4096, '\0');
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  // A length that fills the buffer may be cut short, so it counts as unreadable rather than as a
  // different target.
  if (length < 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  target.resize(static_cast<std::size_t>(length));
  return target;
}

// Replaces an existing symbolic link in one step, so the name never points nowhere.
bool ReplaceLink(const std::string& linkPath, const std::string& target, std::string& error) {
  // The process id keeps simulators in different processes from sharing one temporary name in the
  // same folder.
  const std::string temporary = linkPath + ".qf40-panel-sim-" + std::to_string(::getpid());
  if (::symlink(target.c_str(), temporary.c_str()) != 0) {
    error = "cannot create " + temporary + ": " + Reason();
    return false;
  }
  // rename over an existing name replaces it in one step; the error is built before unlink so
  // errno still tells why rename failed.
  if (::rename(temporary.c_str(), linkPath.c_str()) != 0) {
    error = "cannot replace the link " + linkPath + ": " + Reason();
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::optional<DeviceLink> DeviceLink::Create(const std::string& linkPath, const std::string& target,
                                             std::string& error) {
  if (::symlink(target.c_str(), linkPath.c_str()) == 0) return DeviceLink(linkPath, target);
  if (errno != EEXIST) {
    error = "cannot create the link " + linkPath + ": " + Reason();
    return std::nullopt;
  }
  struct stat existing {};
  // lstat examines the name itself, not whatever an existing link points at.
  if (::lstat(linkPath.c_str(), &existing) != 0) {
    error = "cannot examine " + linkPath + ": " + Reason();
    return std::nullopt;
  }
  if (!S_ISLNK(existing.st_mode)) {
    error = "refusing to replace " + linkPath +
            ": it exists and is not a symbolic link; remove it or choose another --link path";
    return std::nullopt;
  }
  if (!ReplaceLink(linkPath, target, error)) return std::nullopt;
  return DeviceLink(linkPath, target);
}

DeviceLink::DeviceLink(DeviceLink&& other) noexcept
    : linkPath_(std::exchange(other.linkPath_, {})), target_(std::exchange(other.target_, {})) {}

void DeviceLink::Remove() {
  if (linkPath_.empty()) return;
  // Another simulator may have taken the name over since; its link stays.
  if (ReadLink(linkPath_) == target_) ::unlink(linkPath_.c_str());
  // Clearing the path makes later calls, and the destructor, do nothing.
  linkPath_.clear();
}

}  // namespace qf40::panelsim
