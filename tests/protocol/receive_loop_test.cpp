// The receive loop on a fake port and clock: chunks, the 30 and 100 ms steps, the reply and the
// reply window.
#include "protocol/receive_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "protocol/fake_clock.h"
#include "protocol/fake_port.h"

namespace qf40::protocol {
using Bytes = std::vector<std::uint8_t>;

namespace {

using ::testing::ElementsAre;

// Each hook copies the chunk it is shown into owned bytes, so the test can check every call after
// the loop returns without relying on the span's storage. The vectors fill in call order, and each
// match keeps the responder's answer beside its chunk.
struct Recorder final : ReceiveListener {
  std::vector<Bytes> arriving;
  struct Match {
    Bytes chunk;
    ChunkAnswer answer;
  };
  std::vector<Match> matches;
  void ShowArriving(std::span<const std::uint8_t> chunk) override {
    arriving.emplace_back(chunk.begin(), chunk.end());
  }
  void ShowMatch(std::span<const std::uint8_t> chunk, const ChunkAnswer& answer) override {
    matches.push_back({Bytes(chunk.begin(), chunk.end()), answer});
  }
};

// Every byte starts at 0xFF, so only record 0 holds a key: its transmit pattern at
// field::kDataBytes equals key_, and the reply 02 4F 4B stored at offset 56 is what the tests
// expect on the wire.
KeyTable TableWithKey() {
  KeyTable table;
  std::ranges::fill(table.bytes(), std::uint8_t{0xFF});
  const Bytes tx = {0x03, 0x31, 0x32, 0x33};
  const Bytes rx = {0x02, 0x4F, 0x4B};
  std::copy(tx.begin(), tx.end(), table.record(0).begin() + field::kDataBytes);
  std::copy(rx.begin(), rx.end(), table.record(0).begin() + 56);
  return table;
}

class ReceiveLoopTest : public ::testing::Test {
 protected:
  // The port is opened before any cycle runs. The members below are built in declaration order,
  // and loop_ binds to port_, clock_, responder_ and recorder_, so it must stay declared after
  // them.
  ReceiveLoopTest() { port_.Open(kPortDefaults); }

  // Cycles until the clock reaches `until`.
  void RunUntil(Tick until) {
    while (clock_.Now() < until) ASSERT_TRUE(loop_.RunCycle(stop_));
  }

  FakeClock clock_;
  FakePort port_{clock_};
  ChunkResponder responder_{TableWithKey()};
  Recorder recorder_;
  std::atomic<bool> stop_{false};
  ReceiveLoop loop_{port_, clock_, responder_, recorder_};
  const Bytes key_ = {0x03, 0x31, 0x32, 0x33};
};

// Three arrivals of the key. At 10 it is answered. At 500 it matches inside the reply window, so
// it is shown but not answered again. At 1700 the window is over and it is answered a second time.
// That gives three matches but only two sends, which are more than 1000 ticks apart.
TEST_F(ReceiveLoopTest, AnswersAKeyOnceWithinTheWindowAndAgainAfterIt) {
  port_.ArriveAfter(10, key_);
  port_.ArriveAfter(500, key_);
  port_.ArriveAfter(1700, key_);
  RunUntil(2500);
  ASSERT_EQ(recorder_.matches.size(), 3u);
  for (const auto& match : recorder_.matches) {
    EXPECT_EQ(match.chunk, key_);
    EXPECT_EQ(match.answer.slot, 0);
  }
  EXPECT_FALSE(recorder_.matches[0].answer.withinReplyWindow);
  EXPECT_TRUE(recorder_.matches[1].answer.withinReplyWindow);
  EXPECT_FALSE(recorder_.matches[2].answer.withinReplyWindow);
  ASSERT_EQ(port_.Sent().size(), 2u);
  EXPECT_THAT(port_.Sent()[0], ElementsAre(0x02, 0x4F, 0x4B));
  EXPECT_GT(port_.SendTimes()[1] - port_.SendTimes()[0], 1000u);
}

// A chunk is what had arrived when the count was read at the start of the cycle; what comes
// during its quiet step is dropped with the reset.
TEST_F(ReceiveLoopTest, AChunkIsWhatHadArrivedWhenTheCycleBegan) {
  port_.ArriveAfter(10, {0x03, 0x31});
  port_.ArriveAfter(45, {0x32, 0x33});
  // The count is read at tick 0, before anything has arrived, so this cycle is a quiet 30-tick
  // step with no match, even though 03 31 lands at tick 10.
  ASSERT_TRUE(loop_.RunCycle(stop_));
  EXPECT_EQ(clock_.Now(), 30u);
  EXPECT_TRUE(recorder_.matches.empty());
  // The cycle starting at 30 takes 03 31 as its chunk. The 32 33 that lands at 45 falls inside the
  // step and is dropped with the reset, so the count is 0 at tick 60.
  ASSERT_TRUE(loop_.RunCycle(stop_));
  EXPECT_EQ(clock_.Now(), 60u);
  ASSERT_EQ(recorder_.matches.size(), 1u);
  EXPECT_THAT(recorder_.matches[0].chunk, ElementsAre(0x03, 0x31));
  EXPECT_EQ(recorder_.matches[0].answer.slot, 0);  // a beginning of the key's frame
  EXPECT_EQ(port_.ReceivedCount(), 0);
}

// With nothing received, one cycle costs exactly 30 ticks, shows nothing, and ends with a drain as
// the port's last event.
TEST_F(ReceiveLoopTest, AQuietLineCyclesEveryThirtyMilliseconds) {
  ASSERT_TRUE(loop_.RunCycle(stop_));
  EXPECT_EQ(clock_.Now(), 30u);
  EXPECT_TRUE(recorder_.matches.empty());
  EXPECT_EQ(port_.Events().back(), "drain");
}

// The stop is set before the cycle, so RunCycle returns false and the key that arrived at 0 is
// neither matched nor answered.
TEST_F(ReceiveLoopTest, AStopLeavesTheLastChunkUnhandled) {
  port_.ArriveAfter(0, key_);
  stop_ = true;
  EXPECT_FALSE(loop_.RunCycle(stop_));
  EXPECT_TRUE(recorder_.matches.empty());
  EXPECT_TRUE(port_.Sent().empty());
}

// A 200-byte arrival of 0x44 is shown to the listener cut to 96 bytes. No record holds that
// pattern, so the answer has no slot.
TEST_F(ReceiveLoopTest, ChunksAreComparedOnTheirFirst96Bytes) {
  port_.ArriveAfter(10, Bytes(200, 0x44));
  RunUntil(60);
  ASSERT_EQ(recorder_.matches.size(), 1u);
  EXPECT_EQ(recorder_.matches[0].chunk.size(), 96u);
  EXPECT_FALSE(recorder_.matches[0].answer.slot);
}

// The listener is told before the reply goes out; a stop that comes meanwhile keeps it back.
struct StoppingRecorder final : ReceiveListener {
  // The test must set this before the loop runs, because ShowMatch writes through it unchecked.
  std::atomic<bool>* stop = nullptr;
  void ShowArriving(std::span<const std::uint8_t>) override {}
  void ShowMatch(std::span<const std::uint8_t>, const ChunkAnswer&) override { *stop = true; }
};

// The listener flips the same stop_ that RunCycle watches, so a stop raised while the match is
// shown keeps the reply from going out. RunCycle's return value is not checked here.
TEST_F(ReceiveLoopTest, AStopDuringTheShownMatchWritesNoReply) {
  StoppingRecorder stopping;
  stopping.stop = &stop_;
  ReceiveLoop loop(port_, clock_, responder_, stopping);
  port_.ArriveAfter(0, key_);
  loop.RunCycle(stop_);
  EXPECT_TRUE(port_.Sent().empty());
}

}  // namespace
}  // namespace qf40::protocol
