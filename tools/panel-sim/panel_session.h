// What the simulated panel does with each frame it receives: the answer, its delay, and the
// faults that tests ask for.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "panel_frames.h"

namespace qf40::panelsim {

// Slot frames are counted from 1 after each handshake; 0 switches a fault off.
struct FaultPlan {
  std::uint32_t silentAt = 0;
  std::uint32_t refuseAt = 0;
  std::uint32_t refuseTimes = 1;
  std::uint32_t hangUpAt = 0;
  bool wrongIdentity = false;
  std::size_t handshakeLength = kUploadFrameSize;
  // The faults hold for the first this many uploads (each starts with a handshake); 0: all.
  std::uint32_t faultyUploads = 0;
};

struct PanelBehaviour {
  std::chrono::milliseconds answerDelay{50};
  FaultPlan faults;
};

struct Reaction {
  enum class Kind { Answer, Silence, HangUp };
  Kind kind = Kind::Silence;
  std::vector<std::uint8_t> answer;
  std::chrono::milliseconds delay{0};
  // One line for the verbose log, written when the reaction happens.
  std::string description;
};

class PanelSession {
 public:
  explicit PanelSession(PanelBehaviour behaviour) : behaviour_(behaviour) {}

  Reaction OnFrame(const Frame& frame);

 private:
  Reaction OnHandshake();
  Reaction OnSlotFrame(std::span<const std::uint8_t> frame);
  bool RepeatsRefusedFrame(std::span<const std::uint8_t> frame) const;
  // The faults of the upload under way.
  const FaultPlan& Faults() const;

  PanelBehaviour behaviour_;
  std::uint32_t uploads_ = 0;
  std::uint32_t slotFrameNumber_ = 0;
  std::uint32_t refusalsGiven_ = 0;
  std::vector<std::uint8_t> lastSlotFrame_;
  bool lastSlotFrameRefused_ = false;
};

}  // namespace qf40::panelsim
