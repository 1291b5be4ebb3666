// Code page 950 (Big5) bytes <-> Unicode text, one set of rules for the editor and qf40-cli.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace qf40::text {

// Characters Big5 cannot hold become "?".
std::string ToCp950(const QString& text);

// The strict form: the bytes only when every character has them and they read back as the same
// text. Otherwise the first character Big5 cannot hold, so the user can be told which one; none
// when each character alone can be held but the text as a whole does not read back.
struct Cp950Encoding {
  std::optional<std::string> bytes;
  std::optional<char32_t> unencodable;
};
Cp950Encoding EncodeCp950(const QString& text);

// "U+1F600": how a character is named where it cannot be shown.
std::string CodePointName(char32_t cp);

// Single bytes 0x00 to 0x7F are ASCII; a lead byte 0x81 to 0xFE with a trail byte 0x40 to 0x7E
// or 0xA1 to 0xFE is one character. Everything else becomes U+FFFD: 0x80, 0xFF, a lead byte at
// the end, a lead byte before a byte that cannot follow it (that byte is then read afresh) and a
// pair with no character.
QString FromCp950(std::string_view bytes);

}  // namespace qf40::text
