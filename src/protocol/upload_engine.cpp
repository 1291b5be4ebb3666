/*
 * Steps the upload one action at a time: Next turns the current stage into a single action for the
 * runner and moves on, and the Feed methods take what the runner observed and choose the following
 * stage. The path runs drain, reset, send the handshake, listen and check it, then for each slot
 * build, reset, send, pause and await an OK, with one resend after a wrong answer. Success drains
 * before Finish, and every other end goes through EndAfterDrain, so a drain always comes before
 * Finish.
 */
#include "protocol/upload_engine.h"

#include <algorithm>

namespace qf40::protocol {

UploadEngine::UploadEngine(const KeyTable& table, const SlotFrameValues& values)
    : table_(table), values_(values) {}

namespace {

using Kind = UploadAction::Kind;

// Each helper builds one action; fields its kind does not use keep their defaults.
UploadAction Act(Kind kind) {
  UploadAction action;
  action.kind = kind;
  return action;
}

UploadAction Send(std::span<const std::uint8_t> frame) {
  UploadAction action = Act(Kind::Send);
  // The action holds a view, not a copy: it refers to frame_, which Next rewrites only at Begin
  // and BuildSlot.
  action.bytes = frame;
  return action;
}

UploadAction Sleep(Kind kind, std::uint32_t milliseconds) {
  UploadAction action = Act(kind);
  action.milliseconds = milliseconds;
  return action;
}

UploadAction AwaitAnswer(std::int32_t count, Tick deadline) {
  UploadAction action = Act(Kind::AwaitAnswer);
  action.count = count;
  action.deadline = deadline;
  return action;
}

}  // namespace

// Status() keeps its old value until Next hands out the drain of DrainThenEnd.
void UploadEngine::EndAfterDrain(UploadStatus status) {
  endStatus_ = status;
  stage_ = Stage::DrainThenEnd;
}

UploadAction UploadEngine::Next(Tick now) {
  switch (stage_) {
    case Stage::Begin:
      frame_ = HandshakeFrame();
      stage_ = Stage::ResetBeforeHandshake;
      return Act(Kind::Drain);
    case Stage::ResetBeforeHandshake:
      stage_ = Stage::SendHandshake;
      return Act(Kind::ResetReceived);
    case Stage::SendHandshake:
      stage_ = Stage::ListenToHandshake;
      return Send(frame_);
    case Stage::ListenToHandshake:
      stage_ = Stage::CheckHandshake;
      return Sleep(Kind::Listen, kHandshakeListenMs);
    case Stage::CheckHandshake:
      // Asked on without an answer: nothing arrived.
      FeedHandshakeAnswer({});
      // FeedHandshakeAnswer leaves CheckHandshake on every path, so this recursion goes one level
      // deep.
      return Next(now);
    case Stage::BuildSlot:
      // A stop is checked only here, so a frame already sent still gets its answer and a resend is
      // never cut short.
      if (stopRequested_) {
        EndAfterDrain(UploadStatus::Stopped);
        return Next(now);
      }
      BuildSlotFrame(table_.record(slot_), slot_, values_, frame_);
      attempt_ = 1;
      stage_ = Stage::ResetBeforeSlot;
      return Next(now);
    case Stage::ResetBeforeSlot:
      // Counted from before the frame goes out, so that an answer that comes while the pause
      // below still runs (a busy machine stretches it) is not thrown away.
      stage_ = Stage::SendSlot;
      return Act(Kind::ResetReceived);
    case Stage::SendSlot:
      stage_ = Stage::PauseAfterSlot;
      return Send(frame_);
    case Stage::PauseAfterSlot:
      stage_ = Stage::OpenAnswerWindow;
      return Sleep(Kind::Pause, kSlotPauseMs);
    case Stage::OpenAnswerWindow:
      // The window is measured from the end of the pause, as long as it always was.
      answerStart_ = now;
      stage_ = Stage::AwaitSlotAnswer;
      return Next(now);
    case Stage::AwaitSlotAnswer:
      // Handed out again on each call while the stage stays, with the same deadline, until
      // FeedSlotAnswer moves it on; a pause ending at tick 5000 gives deadline 6000.
      return AwaitAnswer(kSlotAnswerLength, answerStart_ + kSlotAnswerWindowMs);
    case Stage::DrainThenNextSlot:
      ++slot_;
      // Only an acknowledged slot reaches this stage, so reaching kUploadSlots means all were
      // acknowledged and success is set ahead of the final drain.
      if (slot_ == kUploadSlots) {
        status_ = UploadStatus::Succeeded;
        stage_ = Stage::Ended;
      } else {
        stage_ = Stage::BuildSlot;
      }
      return Act(Kind::Drain);
    case Stage::DrainThenEnd:
      status_ = endStatus_;
      stage_ = Stage::Ended;
      return Act(Kind::Drain);
    case Stage::Ended:
      break;
  }
  // Ended, and every call after it, yields Finish.
  return Act(Kind::Finish);
}

void UploadEngine::FeedHandshakeAnswer(std::span<const std::uint8_t> arrived) {
  // Ignored outside CheckHandshake, so a late or repeated feed cannot restart the upload.
  if (stage_ != Stage::CheckHandshake) return;
  arrived = arrived.first(std::min(arrived.size(), kUploadFrameSize));
  // Fewer than two bytes counts as silence; two or more without the identity counts as the wrong
  // panel.
  if (arrived.size() < static_cast<std::size_t>(kLeastHandshakeAnswer)) {
    EndAfterDrain(UploadStatus::NoResponse);
    return;
  }
  if (!HandshakeIdentityMatches(arrived)) {
    EndAfterDrain(UploadStatus::VersionError);
    return;
  }
  HandshakeCopy copy;
  std::copy(arrived.begin(), arrived.end(), copy.bytes.begin());
  copy.count = arrived.size();
  headerCopy_ = copy;
  // The header slot of the engine's own table copy takes the answer; the caller's table is
  // untouched.
  ApplyHandshakeAnswer(arrived, table_.record(kHeaderSlot));
  status_ = UploadStatus::Loading;
  slot_ = 0;
  stage_ = Stage::BuildSlot;
}

void UploadEngine::FeedSlotAnswer(std::span<const std::uint8_t> arrived, Tick now) {
  if (stage_ != Stage::AwaitSlotAnswer) return;
  // Enough bytes decide at once; fewer end the upload only after the window has run out, and
  // otherwise the stage stays so Next asks to await again.
  if (arrived.size() >= static_cast<std::size_t>(kSlotAnswerLength)) {
    if (IsSlotAcknowledged(arrived)) {
      ++acknowledged_;
      stage_ = Stage::DrainThenNextSlot;
    } else if (attempt_ == 1) {
      // One resend, and only for a wrong answer: the same frame again.
      attempt_ = 2;
      stage_ = Stage::ResetBeforeSlot;
    } else {
      EndAfterDrain(UploadStatus::Failed);
    }
    return;
  }
  // With the window opened at 5000, a feed at 6000 or later with under two bytes ends as
  // NoResponse.
  if (TicksBetween(answerStart_, now) >= kSlotAnswerWindowMs) {
    EndAfterDrain(UploadStatus::NoResponse);
  }
}

void UploadEngine::FeedDeviceLost() {
  // Ignored once an end is under way, so a loss during the final drain cannot overwrite Stopped,
  // Failed or Succeeded.
  if (stage_ == Stage::DrainThenEnd || stage_ == Stage::Ended) return;
  endedByLostDevice_ = true;
  EndAfterDrain(UploadStatus::NoResponse);
}

}  // namespace qf40::protocol
