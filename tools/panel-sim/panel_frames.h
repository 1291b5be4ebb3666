// The frames a panel understands on its serial input and the fixed answers it gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qf40::panelsim {

inline constexpr std::size_t kUploadFrameSize = 116;

// Upload frames start 0A AA A0 17 0D; the sixth byte says what the frame asks for.
inline constexpr std::uint8_t kHandshakeFunction = 0xFE;
inline constexpr std::uint8_t kSlotFunction = 0xF4;
inline constexpr std::size_t kFunctionOffset = 5;
inline constexpr std::size_t kSlotIndexOffset = 6;

enum class FrameKind { Handshake, Slot };

// A frame shape: the bytes it must start with and its full length. Traffic that matches no
// rule is noise. Further roles of the simulator add rules here and a branch where frames are
// dispatched.
struct FrameRule {
  std::span<const std::uint8_t> start;
  std::size_t length;
  FrameKind kind;
};

std::span<const FrameRule> UploadFrameRules();

// A recognised frame. The bytes stay valid only while the callback that receives it runs.
struct Frame {
  FrameKind kind;
  std::span<const std::uint8_t> bytes;
};

// Identity text the editor looks for at answer bytes 7 to 16.
inline constexpr std::size_t kIdentityOffset = 7;
inline constexpr std::size_t kIdentityLength = 10;

// The panel's answer to a handshake: its own header from the slot-index byte on, so that answer
// byte j is header byte j + 2.
std::array<std::uint8_t, kUploadFrameSize> HandshakeAnswer(bool wrongIdentity);

inline constexpr std::array<std::uint8_t, 2> kAcceptAnswer = {'O', 'K'};
inline constexpr std::array<std::uint8_t, 2> kRefuseAnswer = {'N', 'G'};

// A slot frame for a slot that is not in use carries 0xFF in bytes 7 to 111.
bool SlotFrameInUse(std::span<const std::uint8_t> frame);

}  // namespace qf40::panelsim
