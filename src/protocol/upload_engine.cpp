#include "protocol/upload_engine.h"

#include <algorithm>

namespace qf40::protocol {

UploadEngine::UploadEngine(const KeyTable& table, const SlotFrameValues& values)
    : table_(table), values_(values) {}

UploadAction UploadEngine::Act(UploadAction::Kind kind) {
  UploadAction action;
  action.kind = kind;
  return action;
}

void UploadEngine::EndAfterDrain(UploadStatus status) {
  endStatus_ = status;
  stage_ = Stage::DrainThenEnd;
}

UploadAction UploadEngine::Next(Tick now) {
  switch (stage_) {
    case Stage::Begin:
      frame_ = HandshakeFrame();
      stage_ = Stage::ResetBeforeHandshake;
      return Act(UploadAction::Kind::Drain);
    case Stage::ResetBeforeHandshake:
      stage_ = Stage::SendHandshake;
      return Act(UploadAction::Kind::ResetReceived);
    case Stage::SendHandshake: {
      stage_ = Stage::ListenToHandshake;
      UploadAction send = Act(UploadAction::Kind::Send);
      send.bytes = frame_;
      return send;
    }
    case Stage::ListenToHandshake: {
      stage_ = Stage::CheckHandshake;
      UploadAction listen = Act(UploadAction::Kind::Listen);
      listen.milliseconds = kHandshakeListenMs;
      return listen;
    }
    case Stage::CheckHandshake:
      // Asked on without an answer: nothing arrived.
      FeedHandshakeAnswer({});
      return Next(now);
    case Stage::BuildSlot:
      if (stopRequested_) {
        EndAfterDrain(UploadStatus::Stopped);
        return Next(now);
      }
      BuildSlotFrame(table_.record(slot_), slot_, values_, frame_);
      attempt_ = 1;
      stage_ = Stage::SendSlot;
      return Next(now);
    case Stage::SendSlot: {
      stage_ = Stage::PauseAfterSlot;
      UploadAction send = Act(UploadAction::Kind::Send);
      send.bytes = frame_;
      return send;
    }
    case Stage::PauseAfterSlot: {
      stage_ = Stage::ResetAfterPause;
      UploadAction pause = Act(UploadAction::Kind::Pause);
      pause.milliseconds = kSlotPauseMs;
      return pause;
    }
    case Stage::ResetAfterPause:
      // The answer window opens here: what came while the frame went out or during the pause
      // is not counted.
      answerStart_ = now;
      stage_ = Stage::AwaitSlotAnswer;
      return Act(UploadAction::Kind::ResetReceived);
    case Stage::AwaitSlotAnswer: {
      UploadAction await = Act(UploadAction::Kind::AwaitAnswer);
      await.count = kSlotAnswerLength;
      await.deadline = answerStart_ + kSlotAnswerWindowMs;
      return await;
    }
    case Stage::DrainThenNextSlot:
      ++slot_;
      if (slot_ == kUploadSlots) {
        status_ = UploadStatus::Succeeded;
        stage_ = Stage::Ended;
      } else {
        stage_ = Stage::BuildSlot;
      }
      return Act(UploadAction::Kind::Drain);
    case Stage::DrainThenEnd:
      status_ = endStatus_;
      stage_ = Stage::Ended;
      return Act(UploadAction::Kind::Drain);
    case Stage::Ended:
      break;
  }
  return Act(UploadAction::Kind::Finish);
}

void UploadEngine::FeedHandshakeAnswer(std::span<const std::uint8_t> arrived) {
  if (stage_ != Stage::CheckHandshake) return;
  arrived = arrived.first(std::min(arrived.size(), kUploadFrameSize));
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
  ApplyHandshakeAnswer(arrived, table_.record(kHeaderSlot));
  status_ = UploadStatus::Loading;
  slot_ = 0;
  stage_ = Stage::BuildSlot;
}

void UploadEngine::FeedSlotAnswer(std::span<const std::uint8_t> arrived, Tick now) {
  if (stage_ != Stage::AwaitSlotAnswer) return;
  if (arrived.size() >= static_cast<std::size_t>(kSlotAnswerLength)) {
    if (IsSlotAcknowledged(arrived)) {
      ++acknowledged_;
      stage_ = Stage::DrainThenNextSlot;
    } else if (attempt_ == 1) {
      // One resend, and only for a wrong answer: the same frame again.
      attempt_ = 2;
      stage_ = Stage::SendSlot;
    } else {
      EndAfterDrain(UploadStatus::Failed);
    }
    return;
  }
  if (TicksBetween(answerStart_, now) >= kSlotAnswerWindowMs) {
    EndAfterDrain(UploadStatus::NoResponse);
  }
}

void UploadEngine::FeedDeviceLost() {
  if (stage_ == Stage::DrainThenEnd || stage_ == Stage::Ended) return;
  EndAfterDrain(UploadStatus::NoResponse);
}

}  // namespace qf40::protocol
