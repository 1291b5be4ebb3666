// Test-transmit frames, the read-adjust-write rule and the press/send/release sequence against a
// fake port and clock.
#include "protocol/test_transmit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/fake_clock.h"
#include "protocol/fake_port.h"

namespace qf40::protocol {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Builds `count` cells with the given texts first and empty strings after them. An empty cell is
// where BuildTestFrame stops.
std::vector<std::u32string> Cells(std::initializer_list<const char32_t*> texts,
                                  std::size_t count = 48) {
  std::vector<std::u32string> cells(count);
  std::size_t i = 0;
  for (const char32_t* text : texts) cells[i++] = text;
  return cells;
}

// Copies each character as one byte, so answers can carry control bytes such as 0x02 and 0x03.
Bytes Ascii(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// Hex mode parses up to two digits: a lone "A" becomes the high nibble (0xA0), and any character
// that is not an upper-case hex digit counts 0 ("G1" and "a1" give 0x01, "1z" gives 0x10). ASCII
// mode takes the first character's code: "Enter" gives 'E' (0x45) and " Space" gives 0x20.
TEST(TestCellByte, FollowsTheTestsOwnDigitRule) {
  struct Case {
    std::u32string text;
    bool ascii;
    std::uint8_t byte;
  };
  const Case cases[] = {
      {U"03", false, 0x03},    {U"FF", false, 0xFF}, {U"A", false, 0xA0},
      {U"G1", false, 0x01},    {U"a1", false, 0x01}, {U"1z", false, 0x10},
      {U"Enter", true, 0x45},  {U"q", true, 0x71},   {U" Space", true, 0x20},
      {U"\u0141", true, 0x41},  // low 8 bits of the code
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TestCellByte(c.text, c.ascii), c.byte) << std::string(c.text.begin(), c.text.end());
  }
}

TEST(BuildTestFrame, StopsAtTheFirstEmptyCellOrTheLimit) {
  EXPECT_THAT(BuildTestFrame(Cells({U"03", U"41", U"42", U"43", U"FF", U"FF"}), 48, false),
              ElementsAre(0x03, 0x41, 0x42, 0x43, 0xFF, 0xFF));
  EXPECT_TRUE(BuildTestFrame(Cells({}), 48, false).empty());

  std::vector<std::u32string> full(48, U"11");
  // The limit is 48 with neither box, 16 with only the first box, and at least 20 with only the
  // second box. So twenty "22" cells give 16 bytes under the first limit and all 20 under the
  // second.
  EXPECT_EQ(BuildTestFrame(full, TestCellLimit(false, false), false).size(), 48u);
  std::vector<std::u32string> twenty = Cells({});
  for (int i = 0; i < 20; ++i) twenty[static_cast<std::size_t>(i)] = U"22";
  EXPECT_EQ(BuildTestFrame(twenty, TestCellLimit(true, false), false).size(), 16u);
  EXPECT_EQ(BuildTestFrame(twenty, TestCellLimit(false, true), false).size(), 20u);
  // The 32-cell box wins over the 16-cell box.
  EXPECT_EQ(TestCellLimit(true, true), 32u);
}

// Only the exact 8-byte frame with 0xFE at index 6, sent in hex mode, gets 0xFF appended to make a
// 9-byte hold frame. ASCII mode, a different byte 6, and a frame one byte longer or shorter all
// give nullopt. The release frame differs from the hold frame at bytes 6 and 7.
TEST(HoldFrame, OnlyTheHoldableFrameInHexMode) {
  const Bytes hold = {0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x33};
  EXPECT_THAT(*HoldFrameFor(hold, false),
              ElementsAre(0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x33, 0xFF));
  EXPECT_FALSE(HoldFrameFor(hold, true));
  Bytes other = hold;
  other[6] = 0xFD;
  EXPECT_FALSE(HoldFrameFor(other, false));
  Bytes longer = hold;
  longer.push_back(0x00);
  EXPECT_FALSE(HoldFrameFor(longer, false));
  EXPECT_FALSE(HoldFrameFor(Bytes(hold.begin(), hold.begin() + 7), false));
  EXPECT_THAT(kReleaseFrame, ElementsAre(0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF));
}

// List items 0 to 2 send once. Items 3 to 11 repeat at the fixed intervals shown. Item -1 and
// anything from 12 upward send nothing.
TEST(SendingPlan, NineFixedIntervalsThatDoNotFollowTheCaptions) {
  using K = SendingPlan::Kind;
  const std::vector<std::pair<int, SendingPlan>> cases = {
      {-1, {K::Nothing, 0}},    {0, {K::Once, 0}},      {1, {K::Once, 0}},
      {2, {K::Once, 0}},        {3, {K::Repeat, 100}},  {4, {K::Repeat, 200}},
      {5, {K::Repeat, 300}},    {6, {K::Repeat, 500}},  {7, {K::Repeat, 1000}},
      {8, {K::Repeat, 2000}},   {9, {K::Repeat, 3000}}, {10, {K::Repeat, 5000}},
      {11, {K::Repeat, 10000}}, {12, {K::Nothing, 0}},  {57, {K::Nothing, 0}}};
  for (const auto& [item, plan] : cases) EXPECT_EQ(SendingPlanFor(item), plan) << item;
}

// The value is read from the last nine bytes of the answer. In the first case the leading 01 02 03
// is skipped, 7F (127) plus 1 gives 128, and the R becomes W in the write-back. Up to 255 and down
// to 0 are clamped: FE+5 clamps, while 03-3 lands exactly on 0 without clamping. An 8-byte or
// empty answer gives nullopt.
TEST(AdjustReadValue, ClampsAndBuildsTheWriteBack) {
  struct Case {
    std::string answer;
    AdjustDirection direction;
    int step;
    std::optional<int> value;
    bool clamped;
    std::string writeBack;
  };
  const Case cases[] = {
      {"\x01\x02\x03\x02"
       "01R017F\x03",
       AdjustDirection::Up, 1, 128, false,
       "\x02"
       "01W0180\x03"},
      {"\x02"
       "01R01FE\x03",
       AdjustDirection::Up, 5, 255, true,
       "\x02"
       "01W01FF\x03"},
      {"\x02"
       "01R0103\x03",
       AdjustDirection::Down, 5, 0, true,
       "\x02"
       "01W0100\x03"},
      {"\x02"
       "01R0103\x03",
       AdjustDirection::Down, 3, 0, false,
       "\x02"
       "01W0100\x03"},
      // No step chosen (-1) moves the other way.
      {"\x02"
       "01R0110\x03",
       AdjustDirection::Up, -1, 15, false,
       "\x02"
       "01W010F\x03"},
      {"\x02"
       "01R0100\x03",
       AdjustDirection::Up, -1, 0, true,
       "\x02"
       "01W0100\x03"},
      // Characters that are no upper-case hex digit count 0.
      {"\x02"
       "01R01zf\x03",
       AdjustDirection::Up, 0, 0, false,
       "\x02"
       "01W0100\x03"},
      {"01R017F\x03", AdjustDirection::Up, 1, std::nullopt, false, ""},
      {"", AdjustDirection::Up, 1, std::nullopt, false, ""},
  };
  // A result that is missing where a value is expected, or the reverse, stops the case. A case
  // that expects nullopt ends at the presence check.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const auto result = AdjustReadValue(Ascii(c.answer), c.direction, c.step);
    ASSERT_EQ(result.has_value(), c.value.has_value());
    if (!result) continue;
    EXPECT_EQ(result->value, *c.value);
    EXPECT_EQ(result->clamped, c.clamped);
    EXPECT_THAT(result->writeBack, ElementsAreArray(Ascii(c.writeBack)));
  }
}

// The transmitter binds to clock_ and port_, so they are declared before it.
class TestTransmitterTest : public ::testing::Test {
 protected:
  FakeClock clock_;
  FakePort port_{clock_};
  TestTransmitter transmitter_{port_, clock_};

  // Builds an input with a current key and the given frame. Adjust and step keep their defaults,
  // so this is a plain send.
  static TestSendInput Plain(Bytes frame, bool ascii = false) {
    TestSendInput input;
    input.keyCurrent = true;
    input.frame = std::move(frame);
    input.asciiMode = ascii;
    return input;
  }
};

const Bytes kHoldable = {0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x33};

// Pressing at 9600 opens the port at that rate. The holdable frame goes out with 0xFF appended and
// leaves a release pending. The first Release sends the release frame, and so does the second
// press-and-release that sent nothing, giving three frames in all.
TEST_F(TestTransmitterTest, HoldFrameIsReleasedEvenAfterAnotherPressThatSentNothing) {
  transmitter_.Press(LineSettings{.baud = Baud::k9600});
  transmitter_.TestSend(Plain(kHoldable));
  EXPECT_TRUE(transmitter_.HoldReleasePending());
  transmitter_.Release();
  transmitter_.Press(LineSettings{});  // item 12: nothing sent
  transmitter_.Release();
  ASSERT_EQ(port_.Sent().size(), 3u);
  EXPECT_THAT(port_.Sent()[0], ElementsAre(0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x33, 0xFF));
  EXPECT_THAT(port_.Sent()[1], ElementsAreArray(kReleaseFrame));
  EXPECT_THAT(port_.Sent()[2], ElementsAreArray(kReleaseFrame));
  // Every release leaves the port at the defaults.
  EXPECT_EQ(port_.Opens().back(), kPortDefaults);
  EXPECT_EQ(port_.Opens().front().baud, Baud::k9600);
}

// Every send gets 0A FF after 20 ticks and 01 after 150. The first result holds only 0A FF because
// its wait ends before 150. The buffer is not reset, so the second result lists the bytes in
// arrival order: the first 0A FF, the second send's 0A FF, then the late 01.
TEST_F(TestTransmitterTest, PlainSendShowsEverythingReceivedSinceThePress) {
  port_.SetResponder([](const Bytes&, std::size_t) {
    return std::vector<FakePort::Arrival>{{20, {0x0A, 0xFF}}, {150, {0x01}}};
  });
  transmitter_.Press(LineSettings{});
  const TestSendOutcome first = transmitter_.TestSend(Plain({0x03, 0x41}));
  EXPECT_EQ(first.result, "0AFF");
  EXPECT_FALSE(transmitter_.HoldReleasePending());
  EXPECT_EQ(port_.SendTimes()[0], 0u);
  // Not reset between sends: the next answer follows what came before.
  const TestSendOutcome second = transmitter_.TestSend(Plain({0x03, 0x41}));
  EXPECT_EQ(second.result, "0AFF0AFF01");
  EXPECT_EQ(port_.Events().back(), "drain");
}

// In hex mode the holdable frame costs 130 ticks from the press. Sent in ASCII mode, the same
// frame goes out as its plain 8 bytes and leaves no release pending.
TEST_F(TestTransmitterTest, HoldFrameWaitsThirtyMillisecondsMoreAndAsciiModeNeverHolds) {
  transmitter_.Press(LineSettings{});
  transmitter_.TestSend(Plain(kHoldable));
  EXPECT_EQ(clock_.Now(), 130u);
  transmitter_.TestSend(Plain(kHoldable, true));
  EXPECT_FALSE(transmitter_.HoldReleasePending());
  EXPECT_EQ(port_.Sent().back().size(), 8u);
}

// Without a current key the result is nullopt. An empty frame gives an empty result and writes
// nothing, so only the first hold frame was ever sent.
TEST_F(TestTransmitterTest, NoKeyOrEmptyFrameSendsNothing) {
  transmitter_.Press(LineSettings{});
  transmitter_.TestSend(Plain(kHoldable));
  TestSendInput noKey = Plain({0x01});
  noKey.keyCurrent = false;
  EXPECT_FALSE(transmitter_.TestSend(noKey).result.has_value());
  // Any send clears the pending release, even one that sends nothing.
  EXPECT_FALSE(transmitter_.HoldReleasePending());
  EXPECT_EQ(transmitter_.TestSend(Plain({})).result, "");
  EXPECT_EQ(port_.Sent().size(), 1u);
}

// The responder answers only the 2-byte read, so the 9-byte write-back draws no reply. Events show
// the receive count reset and drained between the read and the write, and the write goes out at
// tick 60. The result is the adjusted value in decimal text.
TEST_F(TestTransmitterTest, ReadAdjustWriteResetsReadsAndWritesTheLastNineBytes) {
  port_.SetResponder([](const Bytes& sent, std::size_t) {
    if (sent.size() != 2) return std::vector<FakePort::Arrival>{};
    return std::vector<FakePort::Arrival>{{10, Ascii("\x01\x02\x03\x02"
                                                     "01R017F\x03")}};
  });
  transmitter_.Press(LineSettings{});
  TestSendInput input = Plain({0x52, 0x31});
  input.adjust = AdjustDirection::Up;
  input.step = 1;
  const TestSendOutcome outcome = transmitter_.TestSend(input);
  EXPECT_EQ(outcome.result, "128");
  EXPECT_FALSE(outcome.clamped);
  ASSERT_EQ(port_.Sent().size(), 2u);
  EXPECT_THAT(port_.Sent()[1], ElementsAreArray(Ascii("\x02"
                                                      "01W0180\x03")));
  EXPECT_EQ(port_.SendTimes()[1], 60u);
  const std::vector<std::string> expected = {"open 19200", "send 2", "reset", "drain", "send 9"};
  EXPECT_EQ(port_.Events(), expected);
}

// The 6-byte answer is shorter than the nine bytes the rule reads, so nothing is written back and
// the result is empty.
TEST_F(TestTransmitterTest, ReadAdjustWithAShortAnswerWritesNothingAndShowsNothing) {
  port_.SetResponder([](const Bytes&, std::size_t) {
    return std::vector<FakePort::Arrival>{{10, Ascii("R017F\x03")}};
  });
  transmitter_.Press(LineSettings{});
  TestSendInput input = Plain({0x52});
  input.adjust = AdjustDirection::Down;
  input.step = 1;
  EXPECT_EQ(transmitter_.TestSend(input).result, "");
  EXPECT_EQ(port_.Sent().size(), 1u);
}

// A press with no line settings leaves the port closed, and Release reopens it at the defaults.
TEST_F(TestTransmitterTest, PressWithoutBaudLeavesThePortClosed) {
  transmitter_.Press(LineSettings{});
  transmitter_.Press(std::nullopt);
  EXPECT_FALSE(port_.IsOpen());
  transmitter_.Release();
  EXPECT_TRUE(port_.IsOpen());
}

}  // namespace
}  // namespace qf40::protocol
