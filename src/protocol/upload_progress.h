// What an upload running on its own thread shares with the window that shows it: the latest
// report, whether it has ended, and the user's request to stop.
#pragma once

#include <atomic>
#include <mutex>

#include "protocol/upload_runner.h"

namespace qf40::protocol {

class UploadProgress {
 public:
  // Callbacks for RunUpload that publish here and read the stop request.
  UploadCallbacks Callbacks();

  void Publish(const UploadReport& report);
  void Finish(const UploadReport& report);

  struct Snapshot {
    UploadReport report;
    bool finished = false;
  };
  Snapshot Read() const;

  void RequestStop() { stop_.store(true); }
  bool StopRequested() const { return stop_.load(); }

 private:
  mutable std::mutex mutex_;
  UploadReport report_;
  bool finished_ = false;
  std::atomic<bool> stop_{false};
};

}  // namespace qf40::protocol
