/*
 * Reads hex text back into bytes two digits at a time, requiring exactly one blank before every
 * byte after the first. The first problem clears the bytes and returns a message that starts with
 * the expected count and a sample such as "FF FF FF ...".
 */
#include "hex_bytes.h"

namespace qf40::cli {
namespace {

// Either case, unlike a data cell.
int DigitValue(char c) {
  // Lower-case a to f is raised to upper case before HexDigitValue, so "4d" reads like "4D".
  const char upper = c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
  return HexDigitValue(static_cast<unsigned char>(upper));
}

// Two characters of the text for a message; anything but printable ASCII as '?'.
std::string Shown(std::string_view pair) {
  std::string shown(pair);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
  }
  return shown;
}

std::string Bytes(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

}  // namespace

HexParse ParseHexText(std::string_view text, std::size_t expected) {
  HexParse result;
  const auto fail = [&](std::string problem) {
    result.bytes.clear();
    result.problem = "expected " + Bytes(expected) + " as hex pairs separated by one blank (\"" +
                     HexText(std::vector<std::uint8_t>(expected < 3 ? expected : 3, 0xFF)) +
                     (expected > 3 ? " ...\"): " : "\"): ") + problem;
    return result;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t index = result.bytes.size();
    if (index > 0) {
      if (text[pos] != ' ')
        return fail("byte " + std::to_string(index + 1) + " does not follow a blank");
      ++pos;
    }
    // Catches a byte cut short and a doubled or trailing blank: "AB " fails on byte 2 because
    // fewer than two characters remain after its blank.
    if (pos + 2 > text.size() || text[pos] == ' ' || text[pos + 1] == ' ') {
      return fail("byte " + std::to_string(index + 1) + " is not two hex digits");
    }
    const int high = DigitValue(text[pos]);
    const int low = DigitValue(text[pos + 1]);
    if (high < 0 || low < 0) {
      return fail("byte " + std::to_string(index + 1) + " \"" + Shown(text.substr(pos, 2)) +
                  "\" is not hex");
    }
    // For example, "4D" gives 4 * 16 + 13 = 77.
    result.bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
    pos += 2;
  }
  // The count is checked only after the whole text is read, so empty text is accepted when
  // expected is 0.
  if (result.bytes.size() != expected) return fail("found " + Bytes(result.bytes.size()));
  return result;
}

}  // namespace qf40::cli
