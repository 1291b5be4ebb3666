#include "protocol/receive_loop.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace qf40::protocol {

void ReceiveLoop::Run(const std::atomic<bool>& stop) {
  while (RunCycle(stop)) {
  }
}

bool ReceiveLoop::RunCycle(const std::atomic<bool>& stop) {
  std::int32_t seen = Count();
  while (!stop && Count() > seen) {
    clock_.Sleep(kArrivingStepMs);
    seen = Count();
    if (seen > 0) {
      std::vector<std::uint8_t> shown(
          std::min<std::size_t>(static_cast<std::size_t>(seen), kShownChunkLimit));
      port_.ReadReceived(0, shown);
      listener_.ShowArriving(shown);
    }
  }
  clock_.Sleep(kIdleStepMs);
  port_.Drain();
  if (stop) return false;
  if (seen > 0) {
    HandleChunk(seen, stop);
    port_.ResetReceived();
  }
  responder_.OnCycle(clock_.Now());
  return true;
}

// The count may go beyond what the buffer holds; never read past it.
std::int32_t ReceiveLoop::Count() const {
  return std::clamp<std::int32_t>(port_.ReceivedCount(), 0,
                                  static_cast<std::int32_t>(kReceiveCapacity));
}

void ReceiveLoop::HandleChunk(std::int32_t count, const std::atomic<bool>& stop) {
  std::vector<std::uint8_t> chunk(
      std::min<std::size_t>(static_cast<std::size_t>(count), kMatchedChunkLimit));
  port_.ReadReceived(0, chunk);
  const ChunkAnswer answer = responder_.OnChunk(chunk);
  listener_.ShowMatch(chunk, answer);
  // A loop asked to end while the chunk was shown no longer speaks for the device.
  if (answer.reply.empty() || stop) return;
  port_.Send(answer.reply);
  responder_.ReplyWritten(clock_.Now());
}

}  // namespace qf40::protocol
