// Fuzz target: the test dialog's device emulation fed any chunks at any times, against a table
// that is itself made of the input. Whatever arrives, a reply is a stored key's reply, at most 16
// bytes, and goes out at most once per window.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "model/key_record.h"
#include "protocol/chunk_matcher.h"

using qf40::fuzz::Check;
using namespace qf40::protocol;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> rest(data, size);
  // The first part of the input fills the table from slot 0 on, the rest are chunks.
  qf40::KeyTable table;
  std::ranges::fill(table.bytes(), 0xFF);
  const std::size_t tablePart = std::min(rest.size(), std::size_t{2} * qf40::kRecordSize);
  std::ranges::copy(rest.first(tablePart), table.bytes().begin());
  rest = rest.subspan(tablePart);

  ChunkResponder responder(table);
  Tick now = 0xFFFFFC00u;
  Tick lastReply = 0;
  bool anyReply = false;
  while (!rest.empty()) {
    const std::size_t length = std::min<std::size_t>(rest.front(), rest.size() - 1);
    const std::uint8_t gap = rest.size() > length + 1 ? rest[length + 1] : 0;
    const auto chunk = rest.subspan(1, length);
    rest = rest.subspan(std::min(rest.size(), length + 2));
    now += static_cast<Tick>(gap) * 16u;
    responder.OnCycle(now);

    const ChunkAnswer answer = responder.OnChunk(chunk);
    Check(answer.reply.size() <= kKeyReplyLimit, "a reply is at most 16 bytes");
    if (answer.slot) {
      Check(*answer.slot >= 0 && *answer.slot < qf40::kSlotCount, "the slot is a slot");
      if (!answer.reply.empty()) {
        Check(answer.reply == KeyReply(table.record(*answer.slot)), "the reply is the key's own");
      }
    } else {
      Check(answer.reply.empty(), "no match, no reply");
    }
    if (!answer.reply.empty()) {
      Check(!anyReply || TicksBetween(lastReply, now) > kReplyWindowMs || !answer.withinReplyWindow,
            "one reply per window");
      responder.ReplyWritten(now);
      lastReply = now;
      anyReply = true;
    }
  }
  return 0;
}
