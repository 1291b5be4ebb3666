#include "protocol/upload_runner.h"

#include <algorithm>
#include <limits>

namespace qf40::protocol {
namespace {

// More than the buffer can ever hold: a wait for it ends only by time or a lost device.
constexpr std::int32_t kNeverReached = std::numeric_limits<std::int32_t>::max();

UploadReport ReportOf(const UploadEngine& engine) {
  return {engine.Status(), engine.SlotsAcknowledged(), engine.HeaderCopy(),
          engine.EndedByLostDevice()};
}

// Sleeps `milliseconds` on the port, waking early only when the device goes away.
void Listen(Port& port, Clock& clock, std::uint32_t milliseconds) {
  const Tick start = clock.Now();
  for (;;) {
    const std::uint32_t passed = TicksBetween(start, clock.Now());
    if (passed >= milliseconds || port.DeviceLost()) return;
    const std::uint32_t left = milliseconds - passed;
    if (!port.IsOpen()) {
      clock.Sleep(left);  // nothing can arrive on a closed port
      return;
    }
    port.WaitReceived(kNeverReached, std::chrono::milliseconds(left));
  }
}

// The first `limit` bytes received since the reset, into `into`.
std::span<const std::uint8_t> Arrived(const Port& port, std::span<std::uint8_t> into,
                                      std::size_t limit) {
  const auto count = static_cast<std::size_t>(std::max(port.ReceivedCount(), 0));
  const std::span<std::uint8_t> arrived = into.first(std::min({count, limit, into.size()}));
  port.ReadReceived(0, arrived);
  return arrived;
}

}  // namespace

UploadReport RunUpload(UploadEngine& engine, Port& port, Clock& clock,
                       const UploadCallbacks& callbacks) {
  std::array<std::uint8_t, kUploadFrameSize> answer{};
  UploadReport last = ReportOf(engine);
  if (callbacks.progress) callbacks.progress(last);

  for (;;) {
    if (callbacks.stopRequested && callbacks.stopRequested()) engine.RequestStop();
    const UploadAction action = engine.Next(clock.Now());
    switch (action.kind) {
      case UploadAction::Kind::Drain:
        port.Drain();
        break;
      case UploadAction::Kind::ResetReceived:
        port.ResetReceived();
        break;
      case UploadAction::Kind::Send:
        // A frame that could not be sent simply gets no answer.
        port.Send(action.bytes);
        break;
      case UploadAction::Kind::Pause:
        clock.Sleep(action.milliseconds);
        break;
      case UploadAction::Kind::Listen:
        Listen(port, clock, action.milliseconds);
        if (port.DeviceLost()) {
          engine.FeedDeviceLost();
        } else {
          engine.FeedHandshakeAnswer(Arrived(port, answer, kUploadFrameSize));
        }
        break;
      case UploadAction::Kind::AwaitAnswer: {
        const std::uint32_t left = TicksBetween(clock.Now(), action.deadline);
        // A deadline already behind us reads as a huge distance: then wait no more.
        const bool passed = left > kSlotAnswerWindowMs;
        if (!passed && port.IsOpen()) {
          port.WaitReceived(action.count, std::chrono::milliseconds(left));
        } else if (!passed) {
          clock.Sleep(left);
        }
        if (port.DeviceLost()) {
          engine.FeedDeviceLost();
        } else {
          const auto limit = static_cast<std::size_t>(action.count);
          engine.FeedSlotAnswer(Arrived(port, answer, limit), clock.Now());
        }
        break;
      }
      case UploadAction::Kind::Finish: {
        UploadReport end = ReportOf(engine);
        if (callbacks.progress &&
            (end.status != last.status || end.slotsAcknowledged != last.slotsAcknowledged)) {
          callbacks.progress(end);
        }
        return end;
      }
    }
    if (callbacks.progress &&
        (engine.Status() != last.status || engine.SlotsAcknowledged() != last.slotsAcknowledged)) {
      last = ReportOf(engine);
      callbacks.progress(last);
    }
  }
}

}  // namespace qf40::protocol
