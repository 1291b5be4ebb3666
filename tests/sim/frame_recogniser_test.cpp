/*
 * Checks that FrameRecogniser, fed a byte stream in reads of any size, reports each handshake and
 * slot frame in order and counts every byte outside a frame as skipped. FeedInPieces cuts a stream
 * into reads and collects each reported frame as a Seen, which compares kind and bytes and prints
 * briefly on failure. The parameterised suites vary the cut size and the noise put before a frame.
 * A last test drops a half-received frame and checks that the next frame is still found.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "frame_recogniser.h"
#include "sim/upload_frames.h"
#include "support/case_name.h"

namespace qf40::panelsim {
namespace {

using test::Bytes;
using test::Concat;
using test::EmptySlotFrame;
using test::HandshakeFrame;
using test::UsedSlotFrame;

struct Seen {
  FrameKind kind;
  Bytes bytes;
  bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& seen, std::ostream* os) {
  *os << (seen.kind == FrameKind::Handshake ? "handshake" : "slot") << " of " << seen.bytes.size()
      << " bytes";
}

// Cuts the stream into reads of pieceSize bytes, the last one shorter (20 bytes in pieces of 7
// give 7, 7, 6), and copies each reported frame into a Seen.
std::vector<Seen> FeedInPieces(FrameRecogniser& recogniser, const Bytes& stream,
                               std::size_t pieceSize) {
  std::vector<Seen> seen;
  for (std::size_t at = 0; at < stream.size(); at += pieceSize) {
    const std::size_t length = std::min(pieceSize, stream.size() - at);
    recogniser.Feed(std::span(stream).subspan(at, length), [&](const Frame& frame) {
      seen.push_back({frame.kind, Bytes(frame.bytes.begin(), frame.bytes.end())});
    });
  }
  return seen;
}

class PieceSize : public testing::TestWithParam<std::size_t> {};

// Noise before, between and after frames; frames whose bodies hold frame starts; every way
// of cutting the stream into reads.
TEST_P(PieceSize, FindsEveryFrameInOrderAndSkipsOnlyTheNoise) {
  const Bytes noise1 = {0x00, 0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0x99};  // a start with a bad function
  const Bytes noise2 = {'O', 'K', 0x0A, 0x0A, 0xAA};                // ends inside a start
  const Bytes noise3 = {0x0D, 0xF4};
  const Bytes stream = Concat({noise1, HandshakeFrame(), EmptySlotFrame(0), noise2,
                               UsedSlotFrame(1), noise3, EmptySlotFrame(63)});

  FrameRecogniser recogniser;
  const std::vector<Seen> seen = FeedInPieces(recogniser, stream, GetParam());

  EXPECT_THAT(seen, testing::ElementsAre(Seen{FrameKind::Handshake, HandshakeFrame()},
                                         Seen{FrameKind::Slot, EmptySlotFrame(0)},
                                         Seen{FrameKind::Slot, UsedSlotFrame(1)},
                                         Seen{FrameKind::Slot, EmptySlotFrame(63)}));
  // Only the noise is skipped: 7 + 5 + 2 = 14 bytes, none of them from the frames.
  EXPECT_EQ(recogniser.SkippedBytes(), noise1.size() + noise2.size() + noise3.size());
  EXPECT_FALSE(recogniser.HasPartialFrame());
}

// Cut sizes from single bytes up to 4096 put the read boundaries at many different places inside
// each frame.
INSTANTIATE_TEST_SUITE_P(AnyCut, PieceSize, testing::Values(1, 2, 3, 5, 6, 7, 115, 116, 117, 4096));

struct NoiseCase {
  const char* name;
  Bytes noise;
};

void PrintTo(const NoiseCase& c, std::ostream* os) {
  *os << c.name;
}

class NoiseBeforeFrame : public testing::TestWithParam<NoiseCase> {};

TEST_P(NoiseBeforeFrame, IsSkippedAndTheFrameAfterItFound) {
  const Bytes stream = Concat({GetParam().noise, EmptySlotFrame(7)});
  FrameRecogniser recogniser;
  // Single-byte pieces make the recogniser decide after every byte.
  const std::vector<Seen> seen = FeedInPieces(recogniser, stream, 1);
  EXPECT_THAT(seen, testing::ElementsAre(Seen{FrameKind::Slot, EmptySlotFrame(7)}));
  EXPECT_EQ(recogniser.SkippedBytes(), GetParam().noise.size());
}

INSTANTIATE_TEST_SUITE_P(
    Resynchronises, NoiseBeforeFrame,
    testing::Values(NoiseCase{"RepeatedFirstByte", {0x0A, 0x0A, 0x0A}},
                    NoiseCase{"StartCutShort", {0x0A, 0xAA, 0xA0, 0x17}},
                    NoiseCase{"StartWithUnknownFunction", {0x0A, 0xAA, 0xA0, 0x17, 0x0D, 0xF5}},
                    NoiseCase{"StartCutByAnotherStart", {0x0A, 0xAA, 0xA0, 0x17, 0x0D}},
                    NoiseCase{"AnswerBytes", {'O', 'K', 'N', 'G'}},
                    NoiseCase{"AllByteValues",
                              [] {
                                Bytes all;
                                for (int b = 0; b < 256; ++b) {
                                  // Leaves out 0x0A, the first byte of every frame start in the
                                  // cases above, so all 255 remaining values must be skipped.
                                  if (b != 0x0A) all.push_back(static_cast<std::uint8_t>(b));
                                }
                                return all;
                              }()}),
    test_support::CaseName{});

TEST(FrameRecogniser, DroppedPartialFrameCountsAsSkippedAndTheNextFrameIsClean) {
  const Bytes handshake = HandshakeFrame();
  const Bytes cutShort(handshake.begin(), handshake.begin() + 60);
  FrameRecogniser recogniser;

  // Sixty bytes of a handshake in one piece give no frame and leave a partial frame held.
  EXPECT_TRUE(FeedInPieces(recogniser, cutShort, 60).empty());
  EXPECT_TRUE(recogniser.HasPartialFrame());
  recogniser.DropPartialFrame();
  EXPECT_FALSE(recogniser.HasPartialFrame());

  EXPECT_THAT(FeedInPieces(recogniser, handshake, 116),
              testing::ElementsAre(Seen{FrameKind::Handshake, handshake}));
  // The 60 dropped bytes count as skipped, and the complete handshake after them adds nothing.
  EXPECT_EQ(recogniser.SkippedBytes(), 60u);
}

}  // namespace
}  // namespace qf40::panelsim
