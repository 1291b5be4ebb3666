// Bytes as the hex text of exports and dumps: upper-case pairs separated by one blank.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qf40::cli {

// "4D 33 30 35".
std::string HexText(std::span<const std::uint8_t> bytes);

struct HexParse {
  std::vector<std::uint8_t> bytes;
  std::string problem;  // empty when the text was read whole
};

// Two hex digits a byte (either case), one blank between bytes, nothing else; the count must
// be `expected`.
HexParse ParseHexText(std::string_view text, std::size_t expected);

}  // namespace qf40::cli
