// Cuts whole frames out of a byte stream that arrives in pieces and may carry noise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "panel_frames.h"

namespace qf40::panelsim {

class FrameRecogniser {
 public:
  using FrameSink = std::function<void(const Frame&)>;

  explicit FrameRecogniser(std::span<const FrameRule> rules = UploadFrameRules());

  // Takes the next bytes of the stream and hands every frame they complete to `sink`, in order.
  void Feed(std::span<const std::uint8_t> bytes, const FrameSink& sink);

  // True while the bytes taken so far could still become a frame.
  bool HasPartialFrame() const { return !pending_.empty(); }

  // Gives up on the partial frame (its sender went quiet); its bytes count as skipped.
  void DropPartialFrame();

  // Bytes that belonged to no frame since the start.
  std::uint64_t SkippedBytes() const { return skipped_; }

 private:
  enum class Match { None, Possible, Rule };
  Match MatchPending();
  void SkipFirstPendingByte();

  std::span<const FrameRule> rules_;
  std::vector<std::uint8_t> pending_;
  const FrameRule* lockedRule_ = nullptr;
  std::uint64_t skipped_ = 0;
};

}  // namespace qf40::panelsim
