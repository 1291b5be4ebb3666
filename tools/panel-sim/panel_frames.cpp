#include "panel_frames.h"

#include <algorithm>
#include <string_view>

namespace qf40::panelsim {

namespace {

constexpr std::array<std::uint8_t, 6> kHandshakeStart = {0x0A, 0xAA, 0xA0,
                                                         0x17, 0x0D, kHandshakeFunction};
constexpr std::array<std::uint8_t, 6> kSlotStart = {0x0A, 0xAA, 0xA0, 0x17, 0x0D, kSlotFunction};

constexpr std::array<FrameRule, 2> kUploadRules = {{
    {kHandshakeStart, kUploadFrameSize, FrameKind::Handshake},
    {kSlotStart, kUploadFrameSize, FrameKind::Slot},
}};

constexpr std::string_view kPanelIdentity = "KVX C-M305";
// Ten bytes that no panel of ours reports, for the wrong-identity fault.
constexpr std::string_view kForeignIdentity = "XYZ Q-9999";

// Answer byte j stands for header byte j + 2.
void Put(std::array<std::uint8_t, kUploadFrameSize>& answer, std::size_t headerOffset,
         std::span<const std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), answer.begin() + (headerOffset - 2));
}

void PutText(std::array<std::uint8_t, kUploadFrameSize>& answer, std::size_t headerOffset,
             std::string_view text) {
  std::copy(text.begin(), text.end(), answer.begin() + (headerOffset - 2));
}

}  // namespace

std::span<const FrameRule> UploadFrameRules() {
  return kUploadRules;
}

std::array<std::uint8_t, kUploadFrameSize> HandshakeAnswer(bool wrongIdentity) {
  // The header of an M305 panel with a 2 x 3 keypad: slot 63, 9600 8N1, identity, model byte,
  // maker prefix, key map, panel parameters, global values and the start of its device name.
  std::array<std::uint8_t, kUploadFrameSize> answer{};
  answer.fill(0xFF);
  constexpr std::array<std::uint8_t, 7> kHead = {0x3F, 0x58, 0x00, 0x01, 0x00, 0xFF, 0x0A};
  Put(answer, 2, kHead);
  PutText(answer, 9, wrongIdentity ? kForeignIdentity : kPanelIdentity);
  answer[19 - 2] = 0x00;
  PutText(answer, 20, "KVX-");
  constexpr std::array<std::uint8_t, 24> kKeyMap = {0x2C, 0xB4, 0x74, 0xD4, 0x2C, 0x70, 0x74, 0x90,
                                                    0x2C, 0x2C, 0x74, 0x4C, 0x8C, 0xB4, 0xD4, 0xD4,
                                                    0x8C, 0x70, 0xD4, 0x90, 0x8C, 0x2C, 0xD4, 0x4C};
  Put(answer, 24, kKeyMap);
  constexpr std::array<std::uint8_t, 12> kParameters = {0x14, 0x0A, 0x04, 0x0A, 0x2C, 0x00,
                                                        0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF};
  Put(answer, 96, kParameters);
  constexpr std::array<std::uint8_t, 6> kGlobals = {0x00, 0x01, 0x01, 0xFF, 0x01, 0x01};
  Put(answer, 108, kGlobals);
  PutText(answer, 114, "KVX3");
  return answer;
}

bool SlotFrameInUse(std::span<const std::uint8_t> frame) {
  constexpr std::size_t kFirstDataOffset = 7;
  constexpr std::size_t kEndOfData = 112;
  if (frame.size() < kEndOfData) return false;
  return !std::all_of(frame.begin() + kFirstDataOffset, frame.begin() + kEndOfData,
                      [](std::uint8_t b) { return b == 0xFF; });
}

}  // namespace qf40::panelsim
