/*
 * Tests PanelSession on its own, one frame at a time: React labels a test frame as handshake or
 * slot and hands it to OnFrame, and each test checks the Reaction, which is an answer with a
 * delay, silence or a hang-up. The handshake tests check the 116-byte header and the faults that
 * alter or shorten it. The script suite runs a sequence of frames under one FaultPlan and compares
 * the outcome of each frame, which shows how slot frames are counted between handshakes.
 */
#include "panel_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "sim/upload_frames.h"
#include "support/case_name.h"

namespace qf40::panelsim {
namespace {

using test::Bytes;
using test::EmptySlotFrame;
using test::HandshakeFrame;
using test::Identity;
using test::ToBytes;
using test::UsedSlotFrame;

Reaction React(PanelSession& session, const Bytes& frame) {
  // Decides by byte 5 alone, 0xFE meaning handshake, as for the frames the upload_frames helpers
  // build; any other frame is handed over as a slot frame.
  const FrameKind kind = frame[5] == 0xFE ? FrameKind::Handshake : FrameKind::Slot;
  return session.OnFrame(Frame{kind, frame});
}

TEST(PanelSessionHandshake, AnswersAtOnceWithTheHeaderCarryingTheIdentity) {
  PanelSession session({});
  const Reaction reaction = React(session, HandshakeFrame());
  ASSERT_EQ(reaction.kind, Reaction::Kind::Answer);
  EXPECT_EQ(reaction.delay.count(), 0);
  ASSERT_EQ(reaction.answer.size(), 116u);
  EXPECT_EQ(Identity(reaction.answer), ToBytes("KVX C-M305"));
  // Answer byte j is header byte j + 2: slot index 63, line settings, identity length, and
  // after the identity the model byte and the maker prefix.
  EXPECT_EQ(reaction.answer[0], 0x3F);
  EXPECT_EQ(reaction.answer[1], 0x58);
  // 0x0A is 10, the length of "KVX C-M305", which fills bytes 7 to 16 up to the model byte at 17.
  EXPECT_EQ(reaction.answer[6], 0x0A);
  EXPECT_EQ(reaction.answer[17], 0x00);
  EXPECT_EQ(Bytes(reaction.answer.begin() + 18, reaction.answer.begin() + 22), ToBytes("KVX-"));
}

TEST(PanelSessionHandshake, WrongIdentityChangesOnlyTheIdentity) {
  PanelSession honest({});
  PanelBehaviour lying;
  lying.faults.wrongIdentity = true;
  PanelSession dishonest(lying);
  const Bytes good = React(honest, HandshakeFrame()).answer;
  Bytes bad = React(dishonest, HandshakeFrame()).answer;
  ASSERT_EQ(bad.size(), 116u);
  EXPECT_NE(Identity(bad), Identity(good));
  // Copying the honest bytes 7 to 16 over the false answer must make the two equal, so the fault
  // touched those ten identity bytes only.
  std::copy(good.begin() + 7, good.begin() + 17, bad.begin() + 7);
  EXPECT_EQ(bad, good);
}

class HandshakeLength : public testing::TestWithParam<std::size_t> {};

TEST_P(HandshakeLength, SendsTheFirstBytesOfTheFullAnswer) {
  PanelSession reference({});
  const Bytes full = React(reference, HandshakeFrame()).answer;
  PanelBehaviour behaviour;
  behaviour.faults.handshakeLength = GetParam();
  PanelSession session(behaviour);
  const Reaction reaction = React(session, HandshakeFrame());
  // A length of 0 gives silence, not an empty answer.
  if (GetParam() == 0) {
    EXPECT_EQ(reaction.kind, Reaction::Kind::Silence);
    return;
  }
  ASSERT_EQ(reaction.kind, Reaction::Kind::Answer);
  EXPECT_EQ(reaction.answer, Bytes(full.begin(), full.begin() + GetParam()));
}

// 16 cuts the identity short by one byte, 17 holds all of it, and 116 is the full answer.
INSTANTIATE_TEST_SUITE_P(Cut, HandshakeLength, testing::Values(0, 1, 2, 16, 17, 115, 116));

// A script of frames and the expected reaction to each: "OK", "NG", "-" for silence,
// "hangup", "header" for a handshake answer. 'H' sends a handshake; a number, that slot's frame.
struct Script {
  const char* name;
  FaultPlan faults;
  std::vector<std::string> frames;
  std::vector<std::string> reactions;
};

void PrintTo(const Script& s, std::ostream* os) {
  *os << s.name;
}

std::string Outcome(const Reaction& reaction) {
  switch (reaction.kind) {
    case Reaction::Kind::Silence:
      return "-";
    case Reaction::Kind::HangUp:
      return "hangup";
    case Reaction::Kind::Answer:
      // A two-byte answer is shown as its text, "OK" or "NG"; any longer answer is taken as the
      // handshake header.
      return reaction.answer.size() == 2
                 ? std::string(reaction.answer.begin(), reaction.answer.end())
                 : "header";
  }
  return "?";
}

// Each helper sets one fault by designated initialisers and leaves the rest of the plan at its
// defaults.
FaultPlan Silent(std::uint32_t k) {
  return FaultPlan{.silentAt = k};
}
FaultPlan Refuse(std::uint32_t k, std::uint32_t n) {
  return FaultPlan{.refuseAt = k, .refuseTimes = n};
}
FaultPlan HangUp(std::uint32_t k) {
  return FaultPlan{.hangUpAt = k};
}

class SlotScript : public testing::TestWithParam<Script> {};

TEST_P(SlotScript, ReactsFrameByFrame) {
  PanelBehaviour behaviour;
  behaviour.answerDelay = std::chrono::milliseconds(70);
  behaviour.faults = GetParam().faults;
  PanelSession session(behaviour);
  std::vector<std::string> outcomes;
  for (const std::string& frame : GetParam().frames) {
    const Reaction reaction =
        React(session, frame == "H" ? HandshakeFrame()
                                    : EmptySlotFrame(static_cast<std::uint8_t>(std::stoi(frame))));
    // Slot answers must carry the configured 70 ms delay; handshake answers are left out of this
    // check.
    if (reaction.kind == Reaction::Kind::Answer && frame != "H") {
      EXPECT_EQ(reaction.delay.count(), 70) << "frame " << frame;
    }
    outcomes.push_back(Outcome(reaction));
  }
  EXPECT_EQ(outcomes, GetParam().reactions);
}

// Slot frames are counted from 1 after each handshake, or from the start without one, and a
// repeated frame counts too: with Silent(2), H, 0, 1, 1 gives header, OK, silence, OK. A refused
// frame sent again is refused until refuseTimes refusals are used up, while a different frame ends
// them; a new handshake restarts the count, and faultyUploads 1 limits the faults to the first
// upload.
INSTANTIATE_TEST_SUITE_P(
    Faults, SlotScript,
    testing::Values(
        Script{"NoFaults", {}, {"H", "0", "1", "2"}, {"header", "OK", "OK", "OK"}},
        Script{"CountingStartsWithoutHandshake", Silent(1), {"0", "1"}, {"-", "OK"}},
        Script{"SilentOnlyAtK", Silent(2), {"H", "0", "1", "2"}, {"header", "OK", "-", "OK"}},
        Script{"SameFrameAfterSilenceIsTheNextFrame",
               Silent(2),
               {"H", "0", "1", "1"},
               {"header", "OK", "-", "OK"}},
        Script{"SameFrameAfterOkIsTheNextFrame", Silent(2), {"H", "0", "0"}, {"header", "OK", "-"}},
        Script{"RefusedOnceThenAccepted",
               Refuse(2, 1),
               {"H", "0", "1", "1", "2"},
               {"header", "OK", "NG", "OK", "OK"}},
        Script{"RefusedThreeTimes",
               Refuse(2, 3),
               {"H", "0", "1", "1", "1", "1", "2"},
               {"header", "OK", "NG", "NG", "NG", "OK", "OK"}},
        Script{"OtherFrameAfterRefusalIsTheNextFrame",
               Refuse(2, 2),
               {"H", "0", "1", "5", "6"},
               {"header", "OK", "NG", "OK", "OK"}},
        Script{"HandshakeStartsCountingAgain",
               Refuse(2, 1),
               {"H", "0", "1", "H", "0", "1", "1"},
               {"header", "OK", "NG", "header", "OK", "NG", "OK"}},
        Script{"HangUpAtK", HangUp(3), {"H", "0", "1", "2"}, {"header", "OK", "OK", "hangup"}},
        Script{"FaultsOfTheFirstUploadOnly",
               FaultPlan{.refuseAt = 2, .refuseTimes = 2, .faultyUploads = 1},
               {"H", "0", "1", "1", "H", "0", "1"},
               {"header", "OK", "NG", "NG", "header", "OK", "OK"}}),
    test_support::CaseName{});

TEST(SlotFrameInUse, TellsEmptySlotsFromUsedOnes) {
  EXPECT_FALSE(SlotFrameInUse(EmptySlotFrame(5)));
  EXPECT_TRUE(SlotFrameInUse(UsedSlotFrame(5)));
}

}  // namespace
}  // namespace qf40::panelsim
