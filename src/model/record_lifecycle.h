// The writers of a record's life: start-up, cleared project, prepared, discarded, cleared, pasted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/key_record.h"

namespace qf40 {

// InUse exactly 1: shown, uploaded and asked about before a paste. Exactly 0: prepared and
// discarded by a selection. Any other value (0xFF after a refused load) is neither.
inline bool IsInUse(ConstRecordView record) {
  return record[field::kInUse] == 1;
}
inline bool IsUnused(ConstRecordView record) {
  return record[field::kInUse] == 0;
}

// All zero, then bytes 2..108 of every record 0xFF.
void ResetTableAtStartup(KeyTable& table);

// All zero, then SendMode 1 in all 64 records.
void ClearProjectTable(KeyTable& table);

// Bytes 2..111 0xFF, then line settings byte, SendMode 1, ReadStep 0xFF. InUse untouched.
void PrepareRecord(RecordView record, std::uint8_t lineSettings);

// All 214 bytes zero (a discarded or cleared key).
void ZeroRecord(RecordView record);

// A cleared key: all zero; a clear the user confirmed also resets SendMode to 1.
void ClearKeyRecord(RecordView record, bool confirmed);

// The new line-settings byte in every key record (slots 0..62); the panel header keeps its own.
void WriteLineSettingsToKeys(KeyTable& table, std::uint8_t lineSettings);

KeyRecord CopyRecord(ConstRecordView record);

// The clipboard's 214 bytes, then SlotIndex = slot.
void PasteRecord(KeyTable& table, int slot, const KeyRecord& clipboard);

// The record effects of selecting key `next` with the given button: discards the current
// unused key when another is chosen, and a left (or middle) press prepares an unused key.
// Returns true when the record was prepared. `current` becomes `next`.
enum class MouseButton { Left, Right, Middle };
bool SelectKeyRecord(KeyTable& table, int& current, int next, MouseButton button,
                     std::uint8_t prepareLineSettings);

// Key name bytes (code page 950) up to the terminator.
std::string ReadKeyName(ConstRecordView record);

// Writes a name followed by its terminator, cut to 99 bytes without splitting a double-byte
// character. Bytes after the terminator keep their values.
void WriteKeyName(RecordView record, std::string_view cp950);

// The longest prefix of at most `limit` bytes that ends on a character boundary.
std::size_t Cp950CutLength(std::string_view cp950, std::size_t limit);

}  // namespace qf40
