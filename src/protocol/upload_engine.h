// The upload as a state machine: fed the time and what the panel answered, it says what to do
// next (drain, reset, send, pause, listen, await an answer, finish), the progress and the end.
// It touches no port and no clock itself; a runner does, so tests and fuzzers can drive it with
// any bytes at any time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "model/key_record.h"
#include "protocol/clock.h"
#include "protocol/upload_frames.h"
#include "protocol/upload_status.h"

namespace qf40::protocol {

inline constexpr std::uint32_t kHandshakeListenMs = 2000;
inline constexpr std::uint32_t kSlotPauseMs = 30;
inline constexpr std::uint32_t kSlotAnswerWindowMs = 1000;
inline constexpr int kUploadSlots = kSlotCount;

struct UploadAction {
  enum class Kind {
    Drain,          // wait until everything sent has left
    ResetReceived,  // count received bytes from 0 again
    Send,           // send `bytes`
    Pause,          // sleep `milliseconds`
    Listen,         // sleep `milliseconds` (waking only if the device goes away), then feed
                    // FeedHandshakeAnswer with what stands in the buffer
    AwaitAnswer,    // sleep until `count` bytes arrived or `deadline`, then feed FeedSlotAnswer
    Finish,         // the upload is over: Status() says how
  };
  Kind kind = Kind::Finish;
  std::span<const std::uint8_t> bytes;
  std::uint32_t milliseconds = 0;
  std::int32_t count = 0;
  Tick deadline = 0;
};

// The panel's answer to the handshake as it arrived, for the editor's own table.
struct HandshakeCopy {
  std::array<std::uint8_t, kUploadFrameSize> bytes{};
  std::size_t count = 0;
  std::span<const std::uint8_t> Arrived() const { return std::span(bytes).first(count); }
};

class UploadEngine {
 public:
  // Takes its own copy of `table`; slot 63 of the copy receives the panel's header bytes.
  UploadEngine(const KeyTable& table, const SlotFrameValues& values);

  // What to do next at time `now`. Call again after doing it (and feeding what it asked for).
  UploadAction Next(Tick now);

  // After Listen: the bytes received since the reset (at most one frame's worth).
  void FeedHandshakeAnswer(std::span<const std::uint8_t> arrived);
  // After AwaitAnswer: the bytes received since the reset, at time `now`.
  void FeedSlotAnswer(std::span<const std::uint8_t> arrived, Tick now);
  // The device went away: the upload ends at once, as if the panel fell silent.
  void FeedDeviceLost();
  // Stops before the next frame goes out.
  void RequestStop() { stopRequested_ = true; }

  UploadStatus Status() const { return status_; }
  int SlotsAcknowledged() const { return acknowledged_; }
  // Set once the handshake passed.
  const std::optional<HandshakeCopy>& HeaderCopy() const { return headerCopy_; }
  // The upload ended because the device went away, not because the panel said nothing.
  bool EndedByLostDevice() const { return endedByLostDevice_; }

 private:
  enum class Stage {
    Begin,
    ResetBeforeHandshake,
    SendHandshake,
    ListenToHandshake,
    CheckHandshake,
    BuildSlot,
    ResetBeforeSlot,
    SendSlot,
    PauseAfterSlot,
    OpenAnswerWindow,
    AwaitSlotAnswer,
    DrainThenNextSlot,
    DrainThenEnd,
    Ended,
  };

  void EndAfterDrain(UploadStatus status);

  KeyTable table_;
  SlotFrameValues values_;
  UploadFrame frame_{};  // the frame in flight, built once per slot
  Stage stage_ = Stage::Begin;
  UploadStatus status_ = UploadStatus::Connecting;
  UploadStatus endStatus_ = UploadStatus::Connecting;
  int slot_ = 0;
  int attempt_ = 0;
  int acknowledged_ = 0;
  Tick answerStart_ = 0;
  bool stopRequested_ = false;
  bool endedByLostDevice_ = false;
  std::optional<HandshakeCopy> headerCopy_;
};

}  // namespace qf40::protocol
