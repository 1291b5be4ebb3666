// Key names between code page 950 (Big5) bytes and text, through Qt's "Big5" codec.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace qf40::cli {

// Code page 950 bytes as text; bytes that are not Big5 become replacement characters.
QString DecodeCp950(std::string_view bytes);

// The same as UTF-8.
std::string Cp950ToUtf8(std::string_view bytes);

// The code page 950 bytes of a text, when every character has them and they read back as the
// same text; otherwise the first character that does not (as "U+1F600").
struct Cp950Encoding {
  std::optional<std::string> bytes;
  std::string failedCharacter;
};
Cp950Encoding Utf8ToCp950(std::string_view utf8);

}  // namespace qf40::cli
