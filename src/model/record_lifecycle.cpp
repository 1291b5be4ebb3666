/*
 * Writes whole records or whole tables into the states the editor uses: a start-up table, a
 * cleared project, and a prepared, discarded, cleared or pasted key. It also reads and writes key
 * names. Fill ranges include both ends, and SelectKeyRecord ties the steps together: leaving an
 * unused key zeroes it, and choosing an unused key prepares it.
 */
#include "model/record_lifecycle.h"

#include <algorithm>

namespace qf40 {

namespace {
// Both bounds are inclusive: first 2 and last 4 fill bytes 2, 3 and 4.
void FillBytes(RecordView record, std::size_t first, std::size_t last, std::uint8_t value) {
  std::fill(record.begin() + first, record.begin() + last + 1, value);
}
}  // namespace

void ResetTableAtStartup(KeyTable& table) {
  std::ranges::fill(table.bytes(), 0);
  // Every slot below kSlotCount gets the same 0xFF range.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    FillBytes(table.record(slot), field::kSlotIndex, field::kOnValue1Copy, 0xFF);
  }
}

void ClearProjectTable(KeyTable& table) {
  std::ranges::fill(table.bytes(), 0);
  for (int slot = 0; slot < kSlotCount; ++slot) table.at(slot, field::kSendMode) = 1;
}

void PrepareRecord(RecordView record, std::uint8_t lineSettings) {
  // The fill comes first, since it would overwrite the three bytes set after it.
  FillBytes(record, field::kSlotIndex, field::kStoreMarker, 0xFF);
  record[field::kLineSettings] = lineSettings;
  record[field::kSendMode] = 1;
  record[field::kReadStep] = 0xFF;
}

void ZeroRecord(RecordView record) {
  std::ranges::fill(record, 0);
}

void ClearKeyRecord(RecordView record, bool confirmed) {
  ZeroRecord(record);
  if (confirmed) record[field::kSendMode] = 1;
}

void WriteLineSettingsToKeys(KeyTable& table, std::uint8_t lineSettings) {
  // Only slots below kKeySlotCount are written.
  for (int slot = 0; slot < kKeySlotCount; ++slot)
    table.at(slot, field::kLineSettings) = lineSettings;
}

KeyRecord CopyRecord(ConstRecordView record) {
  KeyRecord copy{};
  std::ranges::copy(record, copy.begin());
  return copy;
}

void PasteRecord(KeyTable& table, int slot, const KeyRecord& clipboard) {
  auto r = table.record(slot);
  std::ranges::copy(clipboard, r.begin());
  // The copied SlotIndex is replaced, so a record pasted from slot 5 into slot 9 names slot 9.
  r[field::kSlotIndex] = static_cast<std::uint8_t>(slot);
}

bool SelectKeyRecord(KeyTable& table, int& current, int next, MouseButton button,
                     std::uint8_t prepareLineSettings) {
  // Discarding happens before current changes, and only when a different key is chosen:
  // reselecting an unused key keeps it, and a current of -1 discards nothing.
  if (next != current && KeyTable::ValidSlot(current) && IsUnused(table.record(current))) {
    ZeroRecord(table.record(current));
  }
  current = next;
  // An invalid next, such as -1, still becomes current but prepares nothing.
  if (!KeyTable::ValidSlot(current)) return false;
  // A right press never prepares. Neither is any key prepared whose InUse is not 0, such as a key
  // in use or one filled with 0xFF by a refused load.
  if (button == MouseButton::Right || !IsUnused(table.record(current))) return false;
  PrepareRecord(table.record(current), prepareLineSettings);
  return true;
}

std::string ReadKeyName(ConstRecordView record) {
  const auto* first = record.data() + field::kKeyName;
  const auto* end = first + kKeyNameSize;
  // Without a zero byte, all kKeyNameSize bytes become the name.
  const auto* terminator = std::find(first, end, std::uint8_t{0});
  return std::string(first, terminator);
}

std::size_t Cp950CutLength(std::string_view cp950, std::size_t limit) {
  std::size_t length = 0;
  while (length < cp950.size()) {
    const auto lead = static_cast<unsigned char>(cp950[length]);
    // A lead byte in 0x81..0xFE starts a two-byte character unless it is the last byte, where it
    // counts alone.
    const bool doubleByte = lead >= 0x81 && lead <= 0xFE && length + 1 < cp950.size();
    const std::size_t step = doubleByte ? 2 : 1;
    // Stops before a character that would cross the limit: for limit 3 and "A" followed by two
    // double-byte characters, the length goes 1, then 3, and the step to 5 is refused, giving 3.
    if (length + step > limit) break;
    length += step;
  }
  return length;
}

void WriteKeyName(RecordView record, std::string_view cp950) {
  const std::size_t length = Cp950CutLength(cp950, kKeyNameMaxText);
  std::copy_n(cp950.begin(), length, record.begin() + field::kKeyName);
  // The terminator goes right after the cut text; name bytes after it keep their values.
  record[field::kKeyName + length] = 0;
}

}  // namespace qf40
