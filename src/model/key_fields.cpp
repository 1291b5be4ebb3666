/*
 * Translates between one key record of the table and the editor's fields. ShowKeyFields reads a
 * slot's bytes into list items and decimal texts. StoreKeyFields first checks the data counts,
 * then writes the slot's settings bytes and data cells. It also writes the three number boxes into
 * all 64 records, not only the current one. OptionCodeFor and OptionBoxesFor both walk one ordered
 * table, so a code and its box stay paired in both directions.
 */
#include "model/key_fields.h"

#include "model/record_lifecycle.h"
#include "model/send_mode.h"

namespace qf40 {

namespace {

// Stored relay codes 0..8 select that item; any other byte shows the relay list with nothing
// selected.
constexpr int kRelayItemCount = 9;

// Order in which the boxes are checked; a later ticked box wins.
struct OptionBox {
  int box;  // index into OptionBoxes (CheckBox1 = 0)
  std::uint8_t code;
};
// Example: with boxes 0 and 3 ticked, the code becomes 3 and then 4, so 4 is stored.
constexpr std::array<OptionBox, 5> kOptionOrder = {{{0, 3}, {1, 1}, {2, 2}, {3, 4}, {4, 5}}};

int ListItemOrNone(int value, int itemCount) {
  return value >= 0 && value < itemCount ? value : -1;
}

// Each of the three values goes into its main byte and its copy byte in every slot, including the
// header slot 63.
void WriteGlobalValues(KeyTable& table, const KeyFields& fields) {
  const std::uint8_t on1 = NumberBoxValue(fields.onValue1);
  const std::uint8_t off = NumberBoxValue(fields.offValue);
  const std::uint8_t on2 = NumberBoxValue(fields.onValue2);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    auto r = table.record(slot);
    r[field::kOnValue1Copy] = r[field::kOnValue1] = on1;
    r[field::kOffValueCopy] = r[field::kOffValue] = off;
    r[field::kOnValue2Copy] = r[field::kOnValue2] = on2;
  }
}

}  // namespace

std::uint8_t OptionCodeFor(const OptionBoxes& options) {
  std::uint8_t code = 0;
  for (const auto& entry : kOptionOrder) {
    if (options[entry.box]) code = entry.code;
  }
  return code;
}

OptionBoxes OptionBoxesFor(std::uint8_t code) {
  OptionBoxes boxes{};
  for (const auto& entry : kOptionOrder) {
    // The codes in the table are distinct, so at most one box comes back ticked; code 0 or any
    // code above 5 ticks none.
    if (entry.code == code) boxes[entry.box] = true;
  }
  return boxes;
}

ShownKey ShowKeyFields(const KeyTable& table, int current, DisplayMode mode) {
  ShownKey shown;
  if (!KeyTable::ValidSlot(current)) return shown;
  const auto r = table.record(current);
  shown.cells = ShowDataCells(r, mode);
  // A slot not in use leaves the hex text unset rather than showing its settings byte.
  if (IsInUse(r)) shown.lineSettingsHex = ByteToHex(r[field::kLineSettings]);
  shown.options = OptionBoxesFor(r[field::kOptionCode]);
  shown.relayItem = ListItemOrNone(r[field::kRelayCode], kRelayItemCount);
  shown.sendModeItem = SendModeItem(r[field::kSendMode]);
  shown.readStepItem = r[field::kReadStep];  // the step list has all 256 values
  // Slots are 0-based, but the shown key number is 1-based.
  shown.keyNumber = DecimalText(current + 1);
  shown.onValue1 = DecimalText(r[field::kOnValue1]);
  shown.offValue = DecimalText(r[field::kOffValue]);
  shown.onValue2 = DecimalText(r[field::kOnValue2]);
  return shown;
}

StoreResult StoreKeyFields(KeyTable& table, int current, const KeyFields& fields,
                           DisplayMode mode) {
  if (!KeyTable::ValidSlot(current)) return StoreResult::NoCurrentKey;
  // Both checks return before any byte is written, so a refused store leaves the table unchanged.
  if (!CountsWithinLimits(fields.cells, mode)) return StoreResult::CountTooLarge;

  auto r = table.record(current);
  // A name the user gave survives; a key stored for the first time is called "OK".
  const bool named = IsInUse(r) && !ReadKeyName(r).empty();
  r[field::kInUse] = 1;
  if (!named) {
    r[field::kKeyName] = 'O';
    r[field::kKeyName + 1] = 'K';
    r[field::kKeyName + 2] = 0;
  }
  r[field::kSlotIndex] = static_cast<std::uint8_t>(current);
  r[field::kLineSettings] = EncodeLineSettingsByte(fields.lists);
  // Masking keeps the list's -1 for no selection as 0xFF.
  r[field::kRelayCode] = static_cast<std::uint8_t>(fields.relayItem & 0xFF);
  r[field::kSendMode] = SendModeCode(fields.sendModeItem);
  r[field::kOptionCode] = OptionCodeFor(fields.options);
  // Only the fourth and fifth boxes use a read step; otherwise 0xFF is stored in its place.
  const bool readValueBox = fields.options[3] || fields.options[4];
  r[field::kReadStep] = readValueBox ? static_cast<std::uint8_t>(fields.readStepItem & 0xFF) : 0xFF;
  r[field::kStoreMarker] = 0xFF;
  WriteGlobalValues(table, fields);
  StoreDataCells(fields.cells, mode, r);
  return StoreResult::Stored;
}

}  // namespace qf40
