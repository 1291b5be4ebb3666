/*
 * Builds, at compile time, two field lists that split a record into named byte runs: one for key
 * slots and one for the panel header. Both lists share the same head and tail fields and differ
 * only in the middle, and Join concatenates the three parts. A static_assert proves that each list
 * covers every record byte exactly once, so a list with a gap or an overlap does not compile.
 * RecordFieldsOf picks a list by slot, and GatherField and ScatterField move a field's bytes out
 * of a record in run order and back.
 */
#include "model/record_fields.h"

#include <algorithm>

#include "model/header_templates.h"

namespace qf40 {

namespace {

// A single contiguous run; the other three runs stay empty, so Size() equals size.
constexpr RecordField Field(const char* name, FieldForm form, std::size_t offset,
                            std::size_t size) {
  return {name, form, {ByteRun{offset, size}, ByteRun{}, ByteRun{}, ByteRun{}}};
}
constexpr RecordField Byte(const char* name, std::size_t offset) {
  return Field(name, FieldForm::Number, offset, 1);
}
// cells bytes starting at DataCellOffset(firstCell), shown as hex.
constexpr RecordField HexCells(const char* name, int firstCell, int cells) {
  return Field(name, FieldForm::Hex, DataCellOffset(firstCell), static_cast<std::size_t>(cells));
}
constexpr RecordField NumberCell(const char* name, int cell) {
  return Byte(name, DataCellOffset(cell));
}

// Bytes 0 to 7 and 108 to 213 mean the same in every slot.
constexpr std::array kRecordHead = {
    Byte("InUse", field::kInUse),
    Byte("OnValue1", field::kOnValue1),
    Byte("SlotIndex", field::kSlotIndex),
    Field("LineSettingsByte", FieldForm::Hex, field::kLineSettings, 1),
    Byte("RelayCode", field::kRelayCode),
    Byte("SendMode", field::kSendMode),
    Byte("OptionCode", field::kOptionCode),
    Byte("ReadStep", field::kReadStep),
};
// Shared by both lists after their differing middle parts; its last field is the key name,
// kKeyNameSize bytes long.
constexpr std::array kRecordTail = {
    Byte("OnValue1Copy", field::kOnValue1Copy),
    Byte("OffValueCopy", field::kOffValueCopy),
    Byte("OnValue2Copy", field::kOnValue2Copy),
    Byte("Byte111", field::kStoreMarker),
    Byte("OffValue", field::kOffValue),
    Byte("OnValue2", field::kOnValue2),
    Field("KeyName", FieldForm::KeyName, field::kKeyName, kKeyNameSize),
};

// Hex cells as hex, decimal cells as numbers, the way the editor shows them. The hidden
// older schedule cells (86, 88-90, 92-93, 95-99) travel together.
constexpr std::array kKeyBody = {
    HexCells("TxCount", kTxCountCell, 1),
    HexCells("TxData", kTxCountCell + 1, 47),
    HexCells("RxCount1", kRxCount1Cell, 1),
    HexCells("RxData1", kRxCount1Cell + 1, 15),
    NumberCell("HiddenTime", 64),
    NumberCell("RxLink1", 65),
    HexCells("RxCount2", kRxCount2Cell, 1),
    HexCells("RxData2", kRxCount2Cell + 1, 15),
    NumberCell("HiddenKey", 82),
    NumberCell("RxLink2", 83),
    NumberCell("ScheduleTime", 84),
    NumberCell("ScheduleLink", 85),
    NumberCell("DelayLink", 87),
    NumberCell("LockTime", 91),
    NumberCell("DelayTime", 94),
    RecordField{"OlderSchedule",
                FieldForm::Hex,
                {ByteRun{DataCellOffset(86), 1}, ByteRun{DataCellOffset(88), 3},
                 ByteRun{DataCellOffset(92), 2}, ByteRun{DataCellOffset(95), 5}}},
};

// The key map ends here, kKeyMapGroups groups of kKeyMapGroupSize bytes after header::kKeyMap;
// twelve groups make 48 bytes.
constexpr std::size_t kParameters =
    header::kKeyMap + kKeyMapGroupSize * static_cast<std::size_t>(header::kKeyMapGroups);

// Parameters takes every byte from the key map's end up to field::kOnValue1Copy, where the tail
// begins, so the header list stays complete however many parameter bytes there are.
constexpr std::array kHeaderBody = {
    Byte("IdentityLength", header::kIdentityLength),
    Field("PanelIdentity", FieldForm::Hex, header::kIdentity, kPanelIdentity.size()),
    Byte("ModelByte", header::kModelByte),
    Field("MakerPrefix", FieldForm::Hex, header::kMakerPrefix, 4),
    Field("KeyMap", FieldForm::KeyMap, header::kKeyMap, kParameters - header::kKeyMap),
    Field("Parameters", FieldForm::Hex, kParameters, field::kOnValue1Copy - kParameters),
};

// Concatenates the lists in argument order; the fold expression copies each part at next and then
// advances next by that part's length.
template <std::size_t... N>
constexpr auto Join(const std::array<RecordField, N>&... parts) {
  // The size is the sum of the parts' sizes, and every default entry is overwritten.
  std::array<RecordField, (N + ...)> all{};
  std::size_t next = 0;
  ((std::ranges::copy(parts, all.begin() + static_cast<std::ptrdiff_t>(next)), next += N), ...);
  return all;
}

constexpr auto kKeyFields = Join(kRecordHead, kKeyBody, kRecordTail);
constexpr auto kHeaderFields = Join(kRecordHead, kHeaderBody, kRecordTail);

// Every byte of a record belongs to exactly one field.
template <std::size_t N>
constexpr bool CoversRecordOnce(const std::array<RecordField, N>& fields) {
  // Counts, for each record byte, how many runs hold it; a run that reaches past the record fails
  // the check at once.
  std::array<int, kRecordSize> uses{};
  for (const RecordField& f : fields) {
    for (const ByteRun& run : f.runs) {
      for (std::size_t i = run.offset; i < run.offset + run.size; ++i) {
        if (i >= kRecordSize) return false;
        ++uses[i];
      }
    }
  }
  // A count of 0 is a byte no field names, and a count above 1 is an overlap; either one fails.
  return std::ranges::all_of(uses, [](int n) { return n == 1; });
}
// Evaluated at compile time: changing an offset or a run so that coverage breaks stops the build.
static_assert(CoversRecordOnce(kKeyFields));
static_assert(CoversRecordOnce(kHeaderFields));

}  // namespace

// The header list is returned for kHeaderSlot only; any other value, in range or not, gets the key
// list.
std::span<const RecordField> RecordFieldsOf(int slot) {
  if (slot == kHeaderSlot) return kHeaderFields;
  return kKeyFields;
}

// Runs are joined in their listed order, and empty runs add nothing. OlderSchedule yields 11
// bytes, taken from its runs at cells 86, 88, 92 and 95 with sizes 1, 3, 2 and 5.
std::vector<std::uint8_t> GatherField(const RecordField& f, ConstRecordView record) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(f.Size());
  for (const ByteRun& run : f.runs) {
    bytes.insert(bytes.end(), record.begin() + static_cast<std::ptrdiff_t>(run.offset),
                 record.begin() + static_cast<std::ptrdiff_t>(run.offset + run.size));
  }
  return bytes;
}

// The inverse of GatherField: bytes must hold at least f.Size() bytes, which are taken
// consecutively, the first run's share first.
void ScatterField(const RecordField& f, std::span<const std::uint8_t> bytes, RecordView record) {
  std::size_t next = 0;
  for (const ByteRun& run : f.runs) {
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(next), run.size,
                record.begin() + static_cast<std::ptrdiff_t>(run.offset));
    next += run.size;
  }
}

}  // namespace qf40
