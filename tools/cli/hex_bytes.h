// Reading the hex text of exports back: upper-case pairs separated by one blank, as
// qf40::HexText writes them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/hex_text.h"

namespace qf40::cli {

struct HexParse {
  std::vector<std::uint8_t> bytes;
  std::string problem;  // empty when the text was read whole
};

// Two hex digits a byte (either case), one blank between bytes, nothing else; the count must
// be `expected`.
HexParse ParseHexText(std::string_view text, std::size_t expected);

}  // namespace qf40::cli
