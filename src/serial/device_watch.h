// Tells when serial devices may have come or gone, through inotify on the device folders: no
// thread and no polling; the caller waits on Fd() in its own event loop.
#pragma once

#include <array>
#include <filesystem>

#include "serial/serial_devices.h"

namespace qf40::serial {

class DeviceWatch {
 public:
  explicit DeviceWatch(const DeviceFolders& folders = {});
  ~DeviceWatch();
  DeviceWatch(const DeviceWatch&) = delete;
  DeviceWatch& operator=(const DeviceWatch&) = delete;

  // Readable when something changed; -1 when the system offers no inotify (list again by hand).
  int Fd() const { return fd_; }
  // Takes every pending event without waiting; true when a serial device may have come or gone.
  bool TakeChanges();

 private:
  // /dev, /dev/serial and /dev/serial/by-id: the last two come and go with the first adapter.
  enum Folder { kDev, kSerial, kById, kFolderCount };
  void WatchMissingFolders();

  DeviceFolders folders_;
  int fd_ = -1;
  std::array<int, kFolderCount> watches_{-1, -1, -1};
};

}  // namespace qf40::serial
