/*
 * Converts between the editor's code-point cell texts and bytes or numbers: hexadecimal digits,
 * pasted byte lists, decimal number boxes and UTF-8. Parsers reject input by returning -1, an
 * empty optional or 255 rather than throwing. Functions that produce bytes keep only a number's
 * low 8 bits.
 */
#include "model/hex_text.h"

#include <limits>

namespace qf40 {

int HexDigitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
  if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
  return -1;
}

int CountFromText(std::u32string_view text) {
  if (text.empty()) return 0;
  // One digit reads as its own value, so "7" gives 7; two digits give 16 times the first plus the
  // second, so "1F" gives 31; a bad digit contributes -1 to the sum.
  if (text.size() == 1) return HexDigitValue(text[0]);
  return 16 * HexDigitValue(text[0]) + HexDigitValue(text[1]);
}

namespace {

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t' || c == U'\r' || c == U'\n';
}

char32_t UpperCase(char32_t c) {
  return c >= U'a' && c <= U'f' ? c - U'a' + U'A' : c;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::u32string_view text) {
  std::vector<std::uint8_t> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    if (IsBlank(text[i])) {
      ++i;
      continue;
    }
    std::vector<int> digits;
    for (; i < text.size() && !IsBlank(text[i]); ++i) {
      // Lower-case letters are raised first because HexDigitValue accepts only upper case.
      const int digit = HexDigitValue(UpperCase(text[i]));
      if (digit < 0) return std::nullopt;
      digits.push_back(digit);
    }
    // A lone digit is a whole byte, so "3" gives 03; "313" is refused for its odd length, and
    // "3132" gives 31 32.
    if (digits.size() == 1) {
      bytes.push_back(static_cast<std::uint8_t>(digits[0]));
      continue;
    }
    if (digits.size() % 2 != 0) return std::nullopt;
    for (std::size_t d = 0; d < digits.size(); d += 2) {
      bytes.push_back(static_cast<std::uint8_t>(16 * digits[d] + digits[d + 1]));
    }
  }
  // Empty text, or text of blanks only, yields no byte and is refused like bad text.
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

char HexDigitChar(unsigned digit) {
  return "0123456789ABCDEF"[digit & 0x0Fu];
}

CellText ByteToHex(std::uint8_t value) {
  return CellText{static_cast<char32_t>(HexDigitChar(value >> 4u)),
                  static_cast<char32_t>(HexDigitChar(value))};
}

std::string HexText(std::span<const std::uint8_t> bytes, std::string_view separator) {
  std::string text;
  text.reserve(bytes.size() * (2 + separator.size()));
  for (const std::uint8_t byte : bytes) {
    if (!text.empty()) text += separator;
    text += HexDigitChar(byte >> 4u);
    text += HexDigitChar(byte);
  }
  return text;
}

std::int32_t NumberBoxInt(std::u32string_view text) {
  constexpr std::int32_t kNotANumber = 255;
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == U'+' || text[i] == U'-')) negative = text[i++] == U'-';
  if (i == text.size()) return kNotANumber;
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < U'0' || text[i] > U'9') return kNotANumber;
    value = value * 10 + static_cast<std::int64_t>(text[i] - U'0');
    // Checking after each digit keeps the 64-bit value from overflowing. One past the int32
    // maximum is let through so that "-2147483648" can be negated into range; the positive case is
    // caught below.
    if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return kNotANumber;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) return kNotANumber;
  return static_cast<std::int32_t>(value);
}

std::uint8_t NumberBoxByte(std::int32_t number) {
  // Going through unsigned keeps the low byte of a negative number: -1 gives 0xFF, and 256 gives
  // 0.
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(number) & 0xFF);
}

std::uint8_t NumberBoxValue(std::u32string_view text) {
  return NumberBoxByte(NumberBoxInt(text));
}

CellText DecimalText(int value) {
  return FromUtf8(std::to_string(value));
}

CellText FromUtf8(std::string_view utf8) {
  CellText out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte alone fixes how many continuation bytes follow. The mask 0x3F >> extra keeps
    // 5, 4 or 3 payload bits of the lead for 1, 2 or 3 extra bytes.
    const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < utf8.size(); ++k, ++i) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    out.push_back(cp);
  }
  return out;
}

std::string ToUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t cp : text) {
    // A code point takes one to four bytes depending on its range; for example U+2190 "←" is below
    // 0x10000 and gives the three bytes E2 86 90.
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace qf40
