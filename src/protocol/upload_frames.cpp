/*
 * Builds the upload's 116-byte frames and reads the panel's answers. Both frame kinds begin with
 * the same five bytes and a function byte; the handshake carries a read request in FF padding, and
 * a slot frame carries the record's bytes shifted by four or, for an unused record, its slot
 * number and FF padding, with the value boxes at the tail. The answer helpers check the identity
 * and the OK and copy two ranges of the handshake answer into the header record.
 */
#include "protocol/upload_frames.h"

#include <algorithm>

#include "model/header_templates.h"

namespace qf40::protocol {
namespace {

constexpr std::array<std::uint8_t, 5> kFrameStart = {0x0A, 0xAA, 0xA0, 0x17, 0x0D};
constexpr std::uint8_t kHandshakeFunction = 0xFE;
constexpr std::uint8_t kSlotFunction = 0xF4;
constexpr std::array<std::uint8_t, 7> kReadRequest = {'R', 'E', 'A', 'D', '-', 'E', '@'};

constexpr std::size_t kFunctionOffset = 5;
constexpr std::size_t kSlotIndexOffset = 6;
constexpr std::size_t kOnValue1Offset = 112;
constexpr std::size_t kOffValueOffset = 113;
constexpr std::size_t kOnValue2Offset = 114;
constexpr std::size_t kMarkerOffset = 115;
// Frame byte k carries record byte k - 4 for the slot-index byte up to the last data byte.
constexpr std::size_t kRecordShift = 4;

// Answer ranges copied into the header, each [first, last] in answer bytes.
constexpr std::size_t kHeaderShift = 2;
constexpr std::array<std::array<std::size_t, 2>, 2> kCopiedAnswerRanges = {{{0, 21}, {80, 115}}};

void PutStart(UploadFrame& frame, std::uint8_t function) {
  std::copy(kFrameStart.begin(), kFrameStart.end(), frame.begin());
  frame[kFunctionOffset] = function;
}

}  // namespace

UploadFrame HandshakeFrame() {
  UploadFrame frame;
  // Bytes 14..115 keep this FF after the read request is written.
  frame.fill(0xFF);
  PutStart(frame, kHandshakeFunction);
  frame[6] = 0x00;
  std::copy(kReadRequest.begin(), kReadRequest.end(), frame.begin() + 7);
  return frame;
}

void BuildSlotFrame(ConstRecordView record, int slot, const SlotFrameValues& values,
                    UploadFrame& frame) {
  PutStart(frame, kSlotFunction);
  const bool inUse = record[field::kInUse] == 1;
  if (inUse) {
    // Frame bytes 6..111 take record bytes 2..107; the slot argument is not used for a record in
    // use.
    for (std::size_t k = kSlotIndexOffset; k < kOnValue1Offset; ++k) {
      frame[k] = record[k - kRecordShift];
    }
    frame[kOnValue1Offset] = record[field::kOnValue1Copy];
    frame[kMarkerOffset] = record[field::kStoreMarker];
  } else {
    frame[kSlotIndexOffset] = static_cast<std::uint8_t>(slot);
    // An unused record sends its slot number, then FF up to byte 111: slot 5 gives 05 FF FF and so
    // on.
    std::fill(frame.begin() + kSlotIndexOffset + 1, frame.begin() + kOnValue1Offset, 0xFF);
    frame[kOnValue1Offset] = values.boxes.onValue1;
    frame[kMarkerOffset] = 0xFF;
  }
  // These two tail bytes come from the boxes only when uploadsBoxValues is set and are 1
  // otherwise, for used and unused records alike.
  frame[kOffValueOffset] = values.uploadsBoxValues ? values.boxes.offValue : 1;
  frame[kOnValue2Offset] = values.uploadsBoxValues ? values.boxes.onValue2 : 1;
}

bool HandshakeIdentityMatches(std::span<const std::uint8_t> arrived) {
  // An answer too short to hold the whole identity fails here instead of being read past its end.
  if (arrived.size() < kIdentityAnswerOffset + kPanelIdentity.size()) return false;
  return std::equal(
      kPanelIdentity.begin(), kPanelIdentity.end(), arrived.begin() + kIdentityAnswerOffset,
      [](char expected, std::uint8_t got) { return static_cast<std::uint8_t>(expected) == got; });
}

void ApplyHandshakeAnswer(std::span<const std::uint8_t> arrived, RecordView header) {
  for (const auto& [first, last] : kCopiedAnswerRanges) {
    // The bound on arrived stops at what came, so a 30-byte answer fills header bytes 2..23 and
    // nothing of the second range.
    for (std::size_t j = first; j <= last && j < arrived.size(); ++j) {
      header[j + kHeaderShift] = arrived[j];
    }
  }
  header[field::kInUse] = 1;
}

bool IsSlotAcknowledged(std::span<const std::uint8_t> answer) {
  // The size check keeps a one-byte answer from being read past its end.
  return answer.size() >= 2 && answer[0] == 'O' && answer[1] == 'K';
}

}  // namespace qf40::protocol
