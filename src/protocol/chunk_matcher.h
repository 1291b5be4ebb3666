// Standing in for the device a panel talks to: a chunk of received bytes is matched against the
// key table and answered with the matching key's reply bytes, at most once per 1000 ms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "model/key_record.h"
#include "protocol/clock.h"

namespace qf40::protocol {

// A chunk is compared on its first 96 bytes and shown with its first 80.
inline constexpr std::size_t kMatchedChunkLimit = 96;
inline constexpr std::size_t kShownChunkLimit = 80;
inline constexpr std::size_t kKeyReplyLimit = 16;
inline constexpr std::uint32_t kReplyWindowMs = 1000;

// Record offset where a chunk is compared: the TX cells; within the reply window, keys whose
// first frame is 16 or 32 cells long are compared from the cell after it.
std::size_t CompareStart(ConstRecordView record, bool replied);

// The first slot (0..63, the header included) whose bytes from its compare start begin with the
// chunk.
std::optional<int> MatchingSlot(const KeyTable& table, std::span<const std::uint8_t> chunk,
                                bool replied);

// Record bytes 56.. up to the first 0xFF, at most 16.
std::vector<std::uint8_t> KeyReply(ConstRecordView record);

struct ChunkAnswer {
  std::optional<int> slot;          // the matching slot, counted from 0
  bool withinReplyWindow = false;   // an answer went out less than 1000 ms before this chunk
  std::vector<std::uint8_t> reply;  // the reply to show and write; empty: nothing is written
};

class ChunkResponder {
 public:
  explicit ChunkResponder(const KeyTable& table) : table_(table) {}

  // Any bytes; only the first 96 count.
  ChunkAnswer OnChunk(std::span<const std::uint8_t> chunk) const;
  // The reply of the last answer has been written at `now`.
  void ReplyWritten(Tick now);
  // Closes the reply window once it is more than 1000 ms old.
  void OnCycle(Tick now);
  bool Replied() const { return replied_; }

 private:
  KeyTable table_;
  bool replied_ = false;
  Tick replyTick_ = 0;
};

}  // namespace qf40::protocol
