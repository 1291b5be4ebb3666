// Uploads to many panels at once, one serial port, upload engine and thread per panel. One
// panel's failure (no device, in use, silence, hang-up) never touches another's upload.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/key_record.h"
#include "model/upload_values.h"
#include "protocol/upload_runner.h"
#include "serial/serial_port.h"

namespace qf40 {

struct PanelJob {
  std::string device;  // the device path of the panel's port
  KeyTable table;      // the table as the editor holds it after the load
  SlotFrameValues values;
};

// Where one panel stands. A finished panel that failed after retries shows the try that got
// furthest (its outcome, open failure and lost device), the most slots any try reached and how
// many tries ran.
struct PanelState {
  protocol::UploadReport report;
  int tries = 0;
  bool finished = false;
  std::optional<serial::OpenResult> openFailure;  // the last try found no port to open
  bool deviceLost = false;                        // the device went away during the last try
  std::chrono::milliseconds elapsed{0};           // from the first try's start to the end
  bool Succeeded() const { return report.status == protocol::UploadStatus::Succeeded; }
};

struct PanelEvent {
  std::size_t panel = 0;
  PanelState state;
};

class SiteUpload {
 public:
  // A panel whose try fails gets up to `retries` more tries, at once, on its own thread.
  SiteUpload(std::vector<PanelJob> jobs, int retries);
  // Stops every upload after its current frame and waits for them.
  ~SiteUpload();
  SiteUpload(const SiteUpload&) = delete;
  SiteUpload& operator=(const SiteUpload&) = delete;

  void Start();
  // Every upload stops after its current frame; no failed panel is tried again.
  void RequestStop();

  // Every change since the last call, in order; sleeps up to `timeout` while there is none.
  std::vector<PanelEvent> TakeEvents(std::chrono::milliseconds timeout);
  // True once every panel has finished; its events are then all ready for TakeEvents.
  bool AllFinished() const;
  std::vector<PanelState> States() const;

 private:
  void RunPanel(std::size_t panel);
  void TryOnce(std::size_t panel, PanelState& state);
  void Publish(std::size_t panel, const PanelState& state);

  const std::vector<PanelJob> jobs_;
  const int retries_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stop_{false};

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<PanelState> states_;
  std::vector<PanelEvent> events_;
  std::size_t finished_ = 0;
};

}  // namespace qf40
