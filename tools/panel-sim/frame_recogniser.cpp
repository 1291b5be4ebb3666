#include "frame_recogniser.h"

#include <algorithm>

namespace qf40::panelsim {

FrameRecogniser::FrameRecogniser(std::span<const FrameRule> rules) : rules_(rules) {
  std::size_t longest = 0;
  for (const FrameRule& rule : rules_) longest = std::max(longest, rule.length);
  pending_.reserve(longest);
}

void FrameRecogniser::Feed(std::span<const std::uint8_t> bytes, const FrameSink& sink) {
  for (std::uint8_t byte : bytes) {
    pending_.push_back(byte);
    if (lockedRule_ == nullptr) {
      // Resynchronise: drop leading bytes until what is left can still start a frame.
      Match match = MatchPending();
      while (match == Match::None) {
        SkipFirstPendingByte();
        match = MatchPending();
      }
    }
    if (lockedRule_ != nullptr && pending_.size() == lockedRule_->length) {
      const Frame frame{lockedRule_->kind, pending_};
      lockedRule_ = nullptr;
      sink(frame);
      pending_.clear();
    }
  }
}

void FrameRecogniser::DropPartialFrame() {
  skipped_ += pending_.size();
  pending_.clear();
  lockedRule_ = nullptr;
}

// Once a rule's start bytes are all present the frame is committed to that rule: its body may
// hold any bytes, start bytes included.
FrameRecogniser::Match FrameRecogniser::MatchPending() {
  if (pending_.empty()) return Match::Possible;
  bool possible = false;
  for (const FrameRule& rule : rules_) {
    const std::size_t compared = std::min(pending_.size(), rule.start.size());
    if (!std::equal(pending_.begin(), pending_.begin() + compared, rule.start.begin())) continue;
    if (compared == rule.start.size()) {
      lockedRule_ = &rule;
      return Match::Rule;
    }
    possible = true;
  }
  return possible ? Match::Possible : Match::None;
}

void FrameRecogniser::SkipFirstPendingByte() {
  pending_.erase(pending_.begin());
  ++skipped_;
}

}  // namespace qf40::panelsim
