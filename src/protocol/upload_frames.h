// The upload's frames and the byte rules of the panel's answers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/key_record.h"
#include "model/upload_values.h"

namespace qf40::protocol {

inline constexpr std::size_t kUploadFrameSize = 116;
using UploadFrame = std::array<std::uint8_t, kUploadFrameSize>;

using qf40::BoxValues;
using qf40::SlotFrameValues;

UploadFrame HandshakeFrame();

// The frame for `slot`, built into `frame`. A record counts as in use only when its first byte
// is exactly 1.
void BuildSlotFrame(ConstRecordView record, int slot, const SlotFrameValues& values,
                    UploadFrame& frame);

// The panel answers the handshake with its own header from the slot-index byte on (answer byte j
// is header byte j + 2); its identity stands at answer bytes 7 to 16.
inline constexpr std::size_t kIdentityAnswerOffset = 7;
inline constexpr std::int32_t kLeastHandshakeAnswer = 2;

// True when the ten identity characters stand at answer bytes 7 to 16 of what arrived.
bool HandshakeIdentityMatches(std::span<const std::uint8_t> arrived);

// Copies answer bytes 0..21 and 80..115 into header bytes 2..23 and 82..117 and marks the header
// in use. Only bytes that arrived are copied: the header keeps the rest.
void ApplyHandshakeAnswer(std::span<const std::uint8_t> arrived, RecordView header);

// A slot is acknowledged by an answer that begins with "OK".
inline constexpr std::int32_t kSlotAnswerLength = 2;
bool IsSlotAcknowledged(std::span<const std::uint8_t> answer);

}  // namespace qf40::protocol
