// What the editor fields show for the current key, and what a store writes back.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "model/cell_text.h"
#include "model/line_settings.h"

namespace qf40 {

// The five option boxes in the order CheckBox1 ("RX / UP"), CheckBox2 .. CheckBox5.
using OptionBoxes = std::array<bool, 5>;

// Everything the window's editor fields hold for one key.
struct KeyFields {
  CellTexts cells;
  LineSettingsLists lists;  // the four transmission-setting lists
  int relayItem = -1;
  int sendModeItem = -1;
  int readStepItem = -1;
  OptionBoxes options{};
  CellText onValue1;  // "1 ON"
  CellText offValue;  // "OFF"
  CellText onValue2;  // "2 ON"
};

// The fields as a show of a record sets them. Lists hold -1 where a value has no item.
struct ShownKey {
  CellTexts cells;
  std::optional<CellText> lineSettingsHex;  // Edit98, only set for a key in use
  OptionBoxes options{};
  int relayItem = -1;
  int sendModeItem = -1;
  int readStepItem = -1;
  CellText onValue1, offValue, onValue2;
  CellText keyNumber;  // CurrentKey + 1
};

// Showing slot `current` (0..63). With no current key (-1) only empty cells are returned.
ShownKey ShowKeyFields(const KeyTable& table, int current, DisplayMode mode);

// Option code for the ticked boxes (a later box in the order 1,2,3,4,5 wins).
std::uint8_t OptionCodeFor(const OptionBoxes& options);
OptionBoxes OptionBoxesFor(std::uint8_t code);

enum class StoreResult { Stored, CountTooLarge, NoCurrentKey };

// Stores the fields into slot `current`: count checks first (nothing written on failure), then
// InUse, "OK", slot index, settings bytes, the global values into all 64 records, data bytes.
StoreResult StoreKeyFields(KeyTable& table, int current, const KeyFields& fields, DisplayMode mode);

}  // namespace qf40
