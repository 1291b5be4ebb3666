// Byte layout of the key table: 64 records of 214 bytes, a file format and a wire format.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qf40 {

inline constexpr std::size_t kRecordSize = 214;
inline constexpr int kSlotCount = 64;
inline constexpr int kKeySlotCount = 63;  // slots 0..62 are keys 1..63
inline constexpr int kHeaderSlot = 63;
inline constexpr std::size_t kTableSize = kRecordSize * kSlotCount;  // 13696
inline constexpr int kDataCellCount = 100;
inline constexpr std::size_t kKeyNameSize = 100;
inline constexpr std::size_t kKeyNameMaxText = 99;

// Field offsets inside a record.
namespace field {
inline constexpr std::size_t kInUse = 0;
inline constexpr std::size_t kOnValue1 = 1;
inline constexpr std::size_t kSlotIndex = 2;
inline constexpr std::size_t kLineSettings = 3;
inline constexpr std::size_t kRelayCode = 4;
inline constexpr std::size_t kSendMode = 5;
inline constexpr std::size_t kOptionCode = 6;
inline constexpr std::size_t kReadStep = 7;
inline constexpr std::size_t kDataBytes = 8;  // data cell i is byte kDataBytes + i
inline constexpr std::size_t kOnValue1Copy = 108;
inline constexpr std::size_t kOffValueCopy = 109;
inline constexpr std::size_t kOnValue2Copy = 110;
inline constexpr std::size_t kStoreMarker = 111;  // 0xFF after every store
inline constexpr std::size_t kOffValue = 112;
inline constexpr std::size_t kOnValue2 = 113;
inline constexpr std::size_t kKeyName = 114;
}  // namespace field

// Panel header (slot 63) offsets that the editor relies on.
namespace header {
inline constexpr std::size_t kIdentityLength = 8;
inline constexpr std::size_t kIdentity = 9;  // 10 bytes, no terminator
inline constexpr std::size_t kModelByte = 19;
inline constexpr std::size_t kMakerPrefix = 20;  // "KVX-"
inline constexpr std::size_t kKeyMap = 24;       // twelve 4-byte groups
inline constexpr int kKeyMapGroups = 12;
}  // namespace header

// Data cells that hold the three counts, with their maxima.
inline constexpr int kTxCountCell = 0;
inline constexpr int kRxCount1Cell = 48;
inline constexpr int kRxCount2Cell = 66;

constexpr std::size_t DataCellOffset(int cell) {
  return field::kDataBytes + static_cast<std::size_t>(cell);
}

using KeyRecord = std::array<std::uint8_t, kRecordSize>;
using RecordView = std::span<std::uint8_t, kRecordSize>;
using ConstRecordView = std::span<const std::uint8_t, kRecordSize>;

// The 64 records as one contiguous 13696-byte block, slot 0 first.
class KeyTable {
 public:
  KeyTable() { bytes_.fill(0); }

  RecordView record(int slot) { return RecordView(bytes_.data() + Offset(slot), kRecordSize); }
  ConstRecordView record(int slot) const {
    return ConstRecordView(bytes_.data() + Offset(slot), kRecordSize);
  }
  std::uint8_t& at(int slot, std::size_t offset) { return record(slot)[offset]; }
  std::uint8_t at(int slot, std::size_t offset) const { return record(slot)[offset]; }

  std::span<std::uint8_t, kTableSize> bytes() { return bytes_; }
  std::span<const std::uint8_t, kTableSize> bytes() const { return bytes_; }

  static bool ValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }

  friend bool operator==(const KeyTable&, const KeyTable&) = default;

 private:
  static std::size_t Offset(int slot) { return kRecordSize * static_cast<std::size_t>(slot); }
  std::array<std::uint8_t, kTableSize> bytes_;
};

}  // namespace qf40
