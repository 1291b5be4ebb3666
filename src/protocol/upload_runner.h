// Drives an UploadEngine on a port with a clock: does what the engine asks and feeds it what
// arrived. All waiting sleeps on the port or the clock.
#pragma once

#include <functional>
#include <optional>

#include "protocol/clock.h"
#include "protocol/port.h"
#include "protocol/upload_engine.h"

namespace qf40::protocol {

// Where an upload stands: reported while it runs and once more at its end.
struct UploadReport {
  UploadStatus status = UploadStatus::Connecting;
  int slotsAcknowledged = 0;
  // The panel's handshake answer, for the editor's own slot 63 (set once the handshake passed).
  std::optional<HandshakeCopy> headerCopy;
  // The status is NoResponse, but the port lost its device: the cable or adapter, not the panel.
  bool deviceLost = false;
};

struct UploadCallbacks {
  // Called on the runner's thread whenever the status or the count of acknowledged slots changes.
  std::function<void(const UploadReport&)> progress;
  // Asked before each frame; true stops the upload there.
  std::function<bool()> stopRequested;
};

// Runs the whole upload and returns how it ended.
UploadReport RunUpload(UploadEngine& engine, Port& port, Clock& clock,
                       const UploadCallbacks& callbacks = {});

}  // namespace qf40::protocol
