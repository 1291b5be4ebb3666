/*
 * Decides which key slot a received chunk belongs to and whether it earns a reply. MatchingSlot
 * compares the chunk against each record from an offset that CompareStart picks, and
 * ChunkResponder adds that key's reply only while its reply window is closed. ReplyWritten opens
 * the window and OnCycle closes it once more than kReplyWindowMs have passed.
 */
#include "protocol/chunk_matcher.h"

#include <algorithm>

namespace qf40::protocol {

namespace {

// A key's reply is what it expects as its first answer: the count cell and the cells after it.
constexpr std::size_t kReplyStart = DataCellOffset(kRxCount1Cell);
constexpr std::size_t kCell16 = DataCellOffset(16);
constexpr std::size_t kCell32 = DataCellOffset(32);
constexpr std::uint8_t kFirstFrame16Cells = 1;
constexpr std::uint8_t kFirstFrame32Cells = 2;

bool Begins(ConstRecordView record, std::size_t start, std::span<const std::uint8_t> chunk) {
  // A chunk longer than the rest of the record from `start` can never match.
  const std::size_t compared = std::min(chunk.size(), kRecordSize - start);
  return compared == chunk.size() &&
         std::equal(chunk.begin(), chunk.end(),
                    record.begin() + static_cast<std::ptrdiff_t>(start));
}

}  // namespace

std::size_t CompareStart(ConstRecordView record, bool replied) {
  // Outside the reply window every key is compared from its TX data bytes.
  if (!replied) return field::kDataBytes;
  // Within the window, option code 1 or 2 moves the compare past a first frame of 16 or 32 cells.
  switch (record[field::kOptionCode]) {
    case kFirstFrame16Cells:
      return kCell16;
    case kFirstFrame32Cells:
      return kCell32;
    default:
      return field::kDataBytes;
  }
}

std::optional<int> MatchingSlot(const KeyTable& table, std::span<const std::uint8_t> chunk,
                                bool replied) {
  chunk = chunk.first(std::min(chunk.size(), kMatchedChunkLimit));
  // Slots are tried in order, so when several records match, the lowest slot wins.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    const ConstRecordView record = table.record(slot);
    if (Begins(record, CompareStart(record, replied), chunk)) return slot;
  }
  return std::nullopt;
}

std::vector<std::uint8_t> KeyReply(ConstRecordView record) {
  const auto first = record.begin() + kReplyStart;
  const auto last = first + kKeyReplyLimit;
  // The reply stops at the first 0xFF or after 16 bytes; a record whose reply starts with 0xFF
  // gives an empty reply, and nothing is sent.
  return std::vector<std::uint8_t>(first, std::find(first, last, std::uint8_t{0xFF}));
}

ChunkAnswer ChunkResponder::OnChunk(std::span<const std::uint8_t> chunk) const {
  ChunkAnswer answer;
  answer.withinReplyWindow = replied_;
  answer.slot = MatchingSlot(table_, chunk, replied_);
  // Within the window the slot is still reported but no reply is built, so at most one answer goes
  // out per window.
  if (answer.slot && !replied_) answer.reply = KeyReply(table_.record(*answer.slot));
  return answer;
}

void ChunkResponder::ReplyWritten(Tick now) {
  replied_ = true;
  replyTick_ = now;
}

void ChunkResponder::OnCycle(Tick now) {
  // The unsigned difference survives a tick wrap, and an age of exactly 1000 ms still keeps the
  // window open.
  if (replied_ && TicksBetween(replyTick_, now) > kReplyWindowMs) replied_ = false;
}

}  // namespace qf40::protocol
