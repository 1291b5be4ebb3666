// Text <-> number rules shared by showing and storing a key.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qf40 {

// Cell and box texts are held as code points.
using CellText = std::u32string;

// "0".."9" -> 0..9, "A".."F" -> 10..15, anything else (lower case too) -> -1.
int HexDigitValue(char32_t c);

// Empty -> 0; one character -> its digit value; two or more -> 16 x first + second
// (further characters ignored). May be negative with invalid digits.
int CountFromText(std::u32string_view text);

// Bytes written as hexadecimal text, as a user pastes them: "03 31 32 33" or "03313233". Groups
// are separated by blanks (spaces, tabs, line ends); a group of one digit is one byte, a longer
// group is read two digits a byte and must have an even length. Letters of either case. Empty
// for text with anything else in it, or with no digit at all.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::u32string_view text);

// The upper-case digit of 0..15 (higher bits ignored).
char HexDigitChar(unsigned digit);

// Exactly two upper-case hexadecimal digits.
CellText ByteToHex(std::uint8_t value);

// Bytes as two upper-case hexadecimal digits each, `separator` between them: "4D 33 30 35" with
// the default, "4D333035" with "".
std::string HexText(std::span<const std::uint8_t> bytes, std::string_view separator = " ");

// A number box read as a decimal integer; 255 when the text is not an integer.
std::int32_t NumberBoxInt(std::u32string_view text);

// A number box's integer truncated to its low 8 bits, as stored in a record and sent.
std::uint8_t NumberBoxByte(std::int32_t number);

// NumberBoxInt truncated the same way.
std::uint8_t NumberBoxValue(std::u32string_view text);

// Decimal text of a value, no leading zeros.
CellText DecimalText(int value);

// UTF-8 <-> code points for the plain-ASCII and caption texts of the model.
CellText FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);

}  // namespace qf40
