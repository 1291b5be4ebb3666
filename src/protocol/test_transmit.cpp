/*
 * Runs the test page's sends over a port with a clock. Press reopens the port, TestSend picks a
 * plain send or a read-adjust-write for the frame, and Release sends the release frame when a hold
 * went out, then reopens the port with its defaults. holdReleasePending_ links them: PlainSend
 * sets it after a hold frame, each TestSend clears it first, and Release reads it.
 */
#include "protocol/test_transmit.h"

#include <algorithm>

#include "model/hex_text.h"

namespace qf40::protocol {

namespace {

constexpr std::uint32_t kAfterHoldMs = 30;
constexpr std::uint32_t kAnswerWaitMs = 100;
constexpr std::uint32_t kReadAnswerWaitMs = 50;
constexpr std::uint32_t kBeforeWriteBackMs = 10;
constexpr std::uint32_t kAfterReleaseMs = 30;

}  // namespace

void TestTransmitter::Press(const std::optional<LineSettings>& settings) {
  port_.Close();
  if (settings) port_.Open(*settings);
}

TestSendOutcome TestTransmitter::TestSend(const TestSendInput& input) {
  // Cleared before any early return, so only the latest send decides whether Release sends the
  // release frame.
  holdReleasePending_ = false;
  // A key that is not current leaves the result box alone; an empty frame instead sets it to empty
  // text.
  if (!input.keyCurrent) return {};
  if (input.frame.empty()) return {std::string(), false};
  if (input.adjust) return ReadValueAdjust(input.frame, *input.adjust, input.step);
  return {PlainSend(input.frame, input.asciiMode), false};
}

void TestTransmitter::Release() {
  if (holdReleasePending_) {
    port_.Send(kReleaseFrame);
    clock_.Sleep(kAfterReleaseMs);
  }
  port_.Close();
  // The port is reopened with kPortDefaults whether or not it was open.
  port_.Open(kPortDefaults);
}

std::string TestTransmitter::PlainSend(const Bytes& frame, bool asciiMode) {
  if (const auto hold = HoldFrameFor(frame, asciiMode)) {
    port_.Send(*hold);
    clock_.Sleep(kAfterHoldMs);
    holdReleasePending_ = true;
  } else {
    port_.Send(frame);
  }
  // A held frame is answered after 130 ms in all (30 then 100), any other after 100.
  clock_.Sleep(kAnswerWaitMs);
  const Bytes answer = TakeAnswer();
  port_.Drain();
  return HexText(answer, "");
}

TestSendOutcome TestTransmitter::ReadValueAdjust(const Bytes& frame, AdjustDirection direction,
                                                 int step) {
  port_.Send(frame);
  port_.ResetReceived();
  clock_.Sleep(kReadAnswerWaitMs);
  const Bytes answer = TakeAnswer();
  port_.Drain();
  const auto adjusted = AdjustReadValue(answer, direction, step);
  // An answer under nine bytes blanks the result and writes nothing back.
  if (!adjusted) return {std::string(), false};
  clock_.Sleep(kBeforeWriteBackMs);
  port_.Send(adjusted->writeBack);
  return {std::to_string(adjusted->value), adjusted->clamped};
}

// The count is read once; bytes counted later belong to no answer of this step.
Bytes TestTransmitter::TakeAnswer() const {
  const std::int32_t count = port_.ReceivedCount();
  Bytes answer(
      std::clamp<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), 0, kReceiveCapacity));
  port_.ReadReceived(0, answer);
  return answer;
}

}  // namespace qf40::protocol
