/*
 * Watches /dev, /dev/serial and /dev/serial/by-id through one non-blocking inotify descriptor, so
 * the caller learns when a serial device may have come or gone. The constructor creates the
 * descriptor and watches whichever folders exist. TakeChanges drains the pending events and counts
 * any event from the two subfolders as a change, but from /dev only the tty, serial and by-id
 * names. After a change it adds watches again for folders that were missing or removed.
 */
#include "serial/device_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace qf40::serial {

namespace {

constexpr std::uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

// Only these names in /dev count, so unrelated device nodes coming and going report no change.
bool Concerns(std::string_view name) {
  return name.starts_with("tty") || name == "serial" || name == "by-id";
}

}  // namespace

DeviceWatch::DeviceWatch(const DeviceFolders& folders) : folders_(folders) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ >= 0) WatchMissingFolders();
}

DeviceWatch::~DeviceWatch() {
  if (fd_ >= 0) ::close(fd_);
}

void DeviceWatch::WatchMissingFolders() {
  const std::array<std::filesystem::path, kFolderCount> paths = {
      folders_.dev, folders_.dev / "serial", folders_.dev / "serial" / "by-id"};
  for (int folder = 0; folder < kFolderCount; ++folder) {
    if (watches_[folder] >= 0) continue;
    // A folder that does not exist yet leaves -1 here, and it is tried again after the next
    // change.
    watches_[folder] = ::inotify_add_watch(fd_, paths[folder].c_str(), kFolderEvents);
  }
}

bool DeviceWatch::TakeChanges() {
  if (fd_ < 0) return false;
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t length = ::read(fd_, buffer, sizeof buffer);
    if (length < 0 && errno == EINTR) continue;
    if (length <= 0) break;
    for (ssize_t offset = 0; offset < length;) {
      inotify_event event;
      std::memcpy(&event, buffer + offset, sizeof event);
      // The kernel NUL-terminates and pads the name within len bytes; a len of 0 means the event
      // concerns the watched folder itself.
      const std::string_view name =
          event.len > 0 ? std::string_view(buffer + offset + sizeof event) : std::string_view();
      const bool inDev = event.wd == watches_[kDev];
      // Every event from /dev/serial or /dev/serial/by-id counts; from /dev only the names that
      // Concerns accepts.
      if (!inDev || Concerns(name)) changed = true;
      if ((event.mask & IN_IGNORED) != 0) {
        // The folder went away (the last adapter unplugged): watch it again when it returns.
        for (int& watch : watches_) {
          if (watch == event.wd) watch = -1;
        }
        changed = true;
      }
      // Records vary in length: each is a header followed by len name bytes.
      offset += static_cast<ssize_t>(sizeof event + event.len);
    }
  }
  if (changed) WatchMissingFolders();
  return changed;
}

}  // namespace qf40::serial
