// Matching a chunk against the key table, the compare start, the key reply and the reply window.
#include "protocol/chunk_matcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "protocol/receive_loop.h"

namespace qf40::protocol {
using Bytes = std::vector<std::uint8_t>;

namespace {

using ::testing::ElementsAre;

// A table of empty records (0xFF everywhere) with the given bytes written in.
class TableBuilder {
 public:
  TableBuilder() { std::ranges::fill(table_.bytes(), std::uint8_t{0xFF}); }
  TableBuilder& Put(int slot, std::size_t offset, const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), table_.record(slot).begin() + static_cast<long>(offset));
    return *this;
  }
  TableBuilder& Option(int slot, std::uint8_t code) {
    return Put(slot, field::kOptionCode, {code});
  }
  const KeyTable& Table() const { return table_; }

 private:
  KeyTable table_;
};

constexpr std::size_t kTx = field::kDataBytes;
constexpr std::size_t kReply = 56;

TEST(MatchingSlot, ComparesOnlyTheChunksBytesFromTheCompareStart) {
  TableBuilder builder;
  builder.Put(0, kTx, {0x00, 0x00});  // slot 0 is no longer all 0xFF
  builder.Put(3, kTx, {0x03, 0x31, 0x32, 0x33});
  builder.Put(5, kTx, {0x03, 0x31, 0x32, 0x33});
  builder.Option(7, 1).Put(7, kTx, {0x05, 0x41}).Put(7, kTx + 16, {0x05, 0x42});
  builder.Option(8, 2).Put(8, kTx, {0x06, 0x41}).Put(8, kTx + 32, {0x06, 0x43});
  const KeyTable& table = builder.Table();
  struct Case {
    Bytes chunk;
    bool replied;
    std::optional<int> slot;
  };
  const Case cases[] = {
      {{0x03, 0x31, 0x32, 0x33}, false, 3},  // the lower of two equal slots
      {{0x03, 0x31}, false, 3},              // a beginning matches
      {{0x03, 0x31, 0x32, 0x33, 0x34}, false, std::nullopt},
      {{0xFF, 0xFF}, false, 1},  // first slot whose compared bytes are all 0xFF
      {{0x05, 0x41}, false, 7},
      {{0x05, 0x42}, false, std::nullopt},
      {{0x05, 0x42}, true, 7},  // in the reply window from cell 16
      {{0x05, 0x41}, true, std::nullopt},
      {{0x06, 0x43}, true, 8},  // from cell 32
      {{0x03, 0x31}, true, 3},  // other option codes keep cell 0
      {{0x77}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchingSlot(table, c.chunk, c.replied), c.slot)
        << ::testing::PrintToString(c.chunk) << " replied " << c.replied;
  }
}

TEST(MatchingSlot, TheHeaderSlotCompetesAndLongChunksCountTheirFirst96Bytes) {
  TableBuilder builder;
  for (int slot = 0; slot < 63; ++slot) builder.Put(slot, kTx, {0x00});
  Bytes frame(100, 0x5A);
  builder.Put(63, kTx, Bytes(96, 0x5A));
  EXPECT_EQ(MatchingSlot(builder.Table(), frame, false), 63);
  // Within the reply window the header too is compared from its cell 32.
  builder.Option(63, 2);
  EXPECT_EQ(MatchingSlot(builder.Table(), frame, true), std::nullopt);
}

TEST(KeyReply, UpToTheFirstFFAtMostSixteen) {
  TableBuilder builder;
  builder.Put(0, kReply, {0x02, 0x4F, 0x4B});
  Bytes sixteen(16);
  for (std::size_t i = 0; i < 16; ++i) sixteen[i] = static_cast<std::uint8_t>(i);
  builder.Put(1, kReply, sixteen).Put(1, kReply + 16, {0x77});
  EXPECT_THAT(KeyReply(builder.Table().record(0)), ElementsAre(0x02, 0x4F, 0x4B));
  EXPECT_EQ(KeyReply(builder.Table().record(1)), sixteen);
  EXPECT_TRUE(KeyReply(builder.Table().record(2)).empty());
}

TEST(ChunkResponder, AnswersOncePerReplyWindow) {
  TableBuilder builder;
  builder.Put(0, kTx, {0x03, 0x31, 0x32, 0x33}).Put(0, kReply, {0x02, 0x4F, 0x4B});
  ChunkResponder responder(builder.Table());
  const Bytes chunk = {0x03, 0x31, 0x32, 0x33};

  ChunkAnswer first = responder.OnChunk(chunk);
  EXPECT_EQ(first.slot, 0);
  EXPECT_FALSE(first.withinReplyWindow);
  EXPECT_THAT(first.reply, ElementsAre(0x02, 0x4F, 0x4B));
  responder.ReplyWritten(5000);

  responder.OnCycle(6000);  // exactly 1000 ms: still within
  ChunkAnswer again = responder.OnChunk(chunk);
  EXPECT_EQ(again.slot, 0);
  EXPECT_TRUE(again.withinReplyWindow);
  EXPECT_TRUE(again.reply.empty());

  responder.OnCycle(6001);
  EXPECT_FALSE(responder.Replied());
  EXPECT_THAT(responder.OnChunk(chunk).reply, ElementsAre(0x02, 0x4F, 0x4B));
}

TEST(ChunkResponder, ReplyWindowSurvivesTheTickWrapping) {
  TableBuilder builder;
  ChunkResponder responder(builder.Table());
  responder.ReplyWritten(0xFFFFFF00u);
  responder.OnCycle(0x000002E0u);  // 992 ms later
  EXPECT_TRUE(responder.Replied());
  responder.OnCycle(0x000002F0u);
  EXPECT_FALSE(responder.Replied());
}

TEST(ChunkResponder, AMatchWithoutReplyWritesNothing) {
  TableBuilder builder;
  builder.Put(0, kTx, {0x10});
  ChunkResponder responder(builder.Table());
  const ChunkAnswer answer = responder.OnChunk(Bytes{0x10});
  EXPECT_EQ(answer.slot, 0);
  EXPECT_TRUE(answer.reply.empty());
}

// Arbitrary bytes of any length never make the responder read outside a record.
TEST(ChunkResponder, AnyBytesAreSafe) {
  TableBuilder builder;
  ChunkResponder responder(builder.Table());
  for (std::size_t size = 0; size < 300; size += 7) {
    Bytes chunk(size);
    for (std::size_t i = 0; i < size; ++i) chunk[i] = static_cast<std::uint8_t>(i * 37);
    responder.OnChunk(chunk);
    responder.ReplyWritten(static_cast<Tick>(size));
  }
  SUCCEED();
}

}  // namespace
}  // namespace qf40::protocol
