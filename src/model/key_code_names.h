// Names of the special keys, shown and accepted in ASCII mode ("Crtl" is spelled so).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qf40 {

// Name of a key code (" Space" with its leading blank), or empty when the code has none.
std::optional<std::u32string_view> KeyCodeName(std::uint8_t code);

// Code of an exact, case-sensitive name, or empty.
std::optional<std::uint8_t> KeyCodeFromName(std::u32string_view name);

}  // namespace qf40
