/*
 * Holds the upload's latest report under one mutex for another thread: the runner's callbacks
 * publish into it and read the atomic stop flag, which is why this object must outlive the upload,
 * and Read returns report and finished flag together.
 */
#include "protocol/upload_progress.h"

namespace qf40::protocol {

UploadCallbacks UploadProgress::Callbacks() {
  return {[this](const UploadReport& report) { Publish(report); },
          [this] { return StopRequested(); }};
}

void UploadProgress::Publish(const UploadReport& report) {
  const std::lock_guard lock(mutex_);
  report_ = report;
}

void UploadProgress::Finish(const UploadReport& report) {
  const std::lock_guard lock(mutex_);
  report_ = report;
  finished_ = true;
}

UploadProgress::Snapshot UploadProgress::Read() const {
  const std::lock_guard lock(mutex_);
  return {report_, finished_};
}

}  // namespace qf40::protocol
