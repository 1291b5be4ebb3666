// Every byte of a record under a field name: the one naming of record bytes that export,
// import, diff and dump share, in the order they write the fields.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/key_record.h"

namespace qf40 {

// Number: one byte as 0..255. Hex: bytes as hex text. KeyMap: twelve 4-byte groups. KeyName:
// the 100 name bytes, read as code page 950 text.
enum class FieldForm { Number, Hex, KeyMap, KeyName };

struct ByteRun {
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct RecordField {
  const char* name = nullptr;
  FieldForm form = FieldForm::Number;
  std::array<ByteRun, 4> runs;  // the bytes in order; unused runs are empty

  constexpr std::size_t Size() const {
    std::size_t size = 0;
    for (const ByteRun& run : runs) size += run.size;
    return size;
  }
};

inline constexpr std::size_t kKeyMapGroupSize = 4;

// The fields of a key slot, or of the panel header for slot 63; together they hold every byte
// of the record exactly once.
std::span<const RecordField> RecordFieldsOf(int slot);

// A field's bytes in order, and the way back.
std::vector<std::uint8_t> GatherField(const RecordField& f, ConstRecordView record);
void ScatterField(const RecordField& f, std::span<const std::uint8_t> bytes, RecordView record);

}  // namespace qf40
