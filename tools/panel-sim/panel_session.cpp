/*
 * Decides, frame by frame, how the simulated panel reacts during an upload. A handshake starts a
 * new upload, resets the slot-frame count and answers with the panel header. Each slot frame is
 * numbered, then hung up on, left unanswered, refused with NG or accepted with OK as the FaultPlan
 * says. A sender repeating a refused frame keeps that frame's number, and faultyUploads limits
 * which uploads see any fault.
 */
#include "panel_session.h"

#include <algorithm>
#include <string_view>

namespace qf40::panelsim {

namespace {

std::string SlotLabel(std::uint32_t number, std::span<const std::uint8_t> frame) {
  return "slot frame " + std::to_string(number) + ": slot " +
         std::to_string(frame[kSlotIndexOffset]) + " in-use=" + (SlotFrameInUse(frame) ? "1" : "0");
}

// Bytes outside printable ASCII show as '.', so the identity stays one readable log line.
std::string Printable(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t b : bytes) text += (b >= 0x20 && b < 0x7F) ? static_cast<char>(b) : '.';
  return text;
}

}  // namespace

Reaction PanelSession::OnFrame(const Frame& frame) {
  switch (frame.kind) {
    case FrameKind::Handshake:
      return OnHandshake();
    case FrameKind::Slot:
      return OnSlotFrame(frame.bytes);
  }
  return {};
}

Reaction PanelSession::OnHandshake() {
  // A handshake starts a new upload.
  slotFrameNumber_ = 0;
  refusalsGiven_ = 0;
  lastSlotFrame_.clear();
  lastSlotFrameRefused_ = false;
  ++uploads_;

  const FaultPlan& faults = Faults();
  const auto full = HandshakeAnswer(faults.wrongIdentity);
  // A handshakeLength beyond the full header sends all of it; 0 sends nothing.
  const std::size_t length = std::min(faults.handshakeLength, full.size());
  Reaction reaction;
  if (length == 0) {
    reaction.kind = Reaction::Kind::Silence;
    reaction.description = "handshake: not answered (--handshake-len 0)";
    return reaction;
  }
  reaction.kind = Reaction::Kind::Answer;
  reaction.answer.assign(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
  // The identity is taken from the full header, so it is logged even when the answer is cut short.
  reaction.description = "handshake: answered " + std::to_string(length) + " of " +
                         std::to_string(full.size()) + " bytes, identity \"" +
                         Printable(std::span(full).subspan(kIdentityOffset, kIdentityLength)) +
                         "\"";
  return reaction;
}

Reaction PanelSession::OnSlotFrame(std::span<const std::uint8_t> frame) {
  // With refuseAt 3 and refuseTimes 2, frame 3 gets NG and the same bytes again stay frame 3 and
  // get NG (2 of 2); a third send is still frame 3 but gets OK.
  const bool repeat = RepeatsRefusedFrame(frame);
  if (!repeat) {
    ++slotFrameNumber_;
    refusalsGiven_ = 0;
  }
  lastSlotFrame_.assign(frame.begin(), frame.end());
  // Cleared on every frame and set again only by an NG, so a frame resent after OK counts as the
  // next one.
  lastSlotFrameRefused_ = false;

  const FaultPlan& faults = Faults();
  const std::string label = SlotLabel(slotFrameNumber_, frame) + (repeat ? " (again)" : "");
  Reaction reaction;
  // Hang-up is checked before silence and silence before refusal, so when faults name the same
  // frame the earlier check wins.
  if (slotFrameNumber_ == faults.hangUpAt) {
    reaction.kind = Reaction::Kind::HangUp;
    reaction.description = label + ", hanging up (--hangup-at)";
    return reaction;
  }
  if (slotFrameNumber_ == faults.silentAt) {
    reaction.kind = Reaction::Kind::Silence;
    reaction.description = label + ", not answered (--silent-at)";
    return reaction;
  }
  reaction.kind = Reaction::Kind::Answer;
  reaction.delay = behaviour_.answerDelay;
  if (slotFrameNumber_ == faults.refuseAt && refusalsGiven_ < faults.refuseTimes) {
    ++refusalsGiven_;
    lastSlotFrameRefused_ = true;
    reaction.answer.assign(kRefuseAnswer.begin(), kRefuseAnswer.end());
    reaction.description = label + ", answered NG (" + std::to_string(refusalsGiven_) + " of " +
                           std::to_string(faults.refuseTimes) + ", --nak-at)";
    return reaction;
  }
  reaction.answer.assign(kAcceptAnswer.begin(), kAcceptAnswer.end());
  reaction.description = label + ", answered OK";
  return reaction;
}

const FaultPlan& PanelSession::Faults() const {
  static const FaultPlan kNone;
  const std::uint32_t faulty = behaviour_.faults.faultyUploads;
  // With faultyUploads 2, uploads 1 and 2 see the plan and the third gets kNone with every fault
  // off; before any handshake uploads_ is 0 and the plan applies.
  return faulty == 0 || uploads_ <= faulty ? behaviour_.faults : kNone;
}

// A sender that got "NG" sends the same frame again; that is another attempt at the same slot
// frame, not the next one.
bool PanelSession::RepeatsRefusedFrame(std::span<const std::uint8_t> frame) const {
  // The four-iterator equal also requires equal lengths.
  return lastSlotFrameRefused_ &&
         std::equal(frame.begin(), frame.end(), lastSlotFrame_.begin(), lastSlotFrame_.end());
}

}  // namespace qf40::panelsim
