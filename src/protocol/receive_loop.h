// The receive loop of the device emulation: polls the port's received count, shows bytes while
// they keep arriving, and once the line has been quiet for a cycle hands the chunk to the
// responder and writes its reply.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "protocol/chunk_matcher.h"
#include "protocol/clock.h"
#include "protocol/port.h"

namespace qf40::protocol {

class ReceiveListener {
 public:
  virtual ~ReceiveListener() = default;
  // Bytes so far while they keep arriving (at most 80).
  virtual void ShowArriving(std::span<const std::uint8_t> chunk) = 0;
  // A finished chunk (at most 96 bytes) and what the responder made of it; called before the
  // reply is written.
  virtual void ShowMatch(std::span<const std::uint8_t> chunk, const ChunkAnswer& answer) = 0;
};

class ReceiveLoop {
 public:
  inline static constexpr std::uint32_t kIdleStepMs = 30;
  inline static constexpr std::uint32_t kArrivingStepMs = 100;

  ReceiveLoop(Port& port, Clock& clock, ChunkResponder& responder, ReceiveListener& listener)
      : port_(port), clock_(clock), responder_(responder), listener_(listener) {}

  // Cycles until `stop` is set; the reply window starts closed.
  void Run(const std::atomic<bool>& stop);
  // One cycle; false when it found `stop` set and handled no chunk.
  bool RunCycle(const std::atomic<bool>& stop);

 private:
  std::int32_t Count() const;
  void HandleChunk(std::int32_t count, const std::atomic<bool>& stop);

  Port& port_;
  Clock& clock_;
  ChunkResponder& responder_;
  ReceiveListener& listener_;
};

}  // namespace qf40::protocol
