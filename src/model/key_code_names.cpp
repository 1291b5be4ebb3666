/*
 * Maps special key codes to their display names and back, by a linear search of one fixed table.
 * In either direction the first matching entry wins.
 */
#include "model/key_code_names.h"

#include <array>
#include <utility>

namespace qf40 {

namespace {

using Entry = std::pair<std::uint8_t, std::u32string_view>;

// Windows virtual-key codes of the special keys.
constexpr std::array<Entry, 34> kNames = {{
    {8, U"Back"},   {9, U"Tab"},   {13, U"Enter"},   {16, U"Shift"},  {17, U"Crtl"}, {18, U"Alt"},
    {19, U"Pause"}, {20, U"Caps"}, {27, U"Esc"},     {32, U" Space"}, {33, U"PgUp"}, {34, U"PgDn"},
    {35, U"End"},   {36, U"Home"}, {37, U"←"},       {38, U"↑"},      {39, U"→"},    {40, U"↓"},
    {45, U"Ins"},   {46, U"Del"},  {112, U"F1"},     {113, U"F2"},    {114, U"F3"},  {115, U"F4"},
    {116, U"F5"},   {117, U"F6"},  {118, U"F7"},     {119, U"F8"},    {120, U"F9"},  {121, U"F10"},
    {122, U"F11"},  {123, U"F12"}, {145, U"Scroll"}, {255, U""},
}};

}  // namespace

// A code that is not in the table, such as 65, gives no name.
std::optional<std::u32string_view> KeyCodeName(std::uint8_t code) {
  for (const auto& [entryCode, name] : kNames) {
    if (entryCode == code) return name;
  }
  return std::nullopt;
}

std::optional<std::uint8_t> KeyCodeFromName(std::u32string_view name) {
  // An empty name is refused before the search. So KeyCodeName(255) returns the table's empty
  // name, but no name maps back to 255.
  if (name.empty()) return std::nullopt;
  for (const auto& [code, entryName] : kNames) {
    if (entryName == name) return code;
  }
  return std::nullopt;
}

}  // namespace qf40
