/*
 * Converts key names between code page 950 bytes and text. Decoding always goes through
 * text::FromCp950. Encoding uses Qt's Big5 encoder and is accepted only if the bytes decode back
 * to the same text, so a name written out reads back unchanged. When encoding fails, Utf8ToCp950
 * tries each code point alone to name the first one that cannot be encoded.
 */
#include "cp950.h"

#include <QList>
#include <QStringEncoder>

#include "text/Cp950.h"

namespace qf40::cli {
namespace {

// One decoder for the editor and every command, so a name reads the same everywhere.
QString Decode(QByteArrayView bytes) {
  return text::FromCp950(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
}

std::optional<QByteArray> Encode(const QString& text) {
  QStringEncoder encoder("Big5", QStringEncoder::Flag::Stateless);
  QByteArray bytes = encoder(text);
  // A character that encodes without error but decodes to something else also counts as
  // unencodable.
  if (encoder.hasError() || Decode(bytes) != text) return std::nullopt;
  return bytes;
}

std::string CodePointName(char32_t cp) {
  std::string hex = QString::number(cp, 16).toUpper().toStdString();
  while (hex.size() < 4) hex.insert(hex.begin(), '0');
  return "U+" + hex;
}

}  // namespace

QString DecodeCp950(std::string_view bytes) {
  return Decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string Cp950ToUtf8(std::string_view bytes) {
  return DecodeCp950(bytes).toStdString();
}

Cp950Encoding Utf8ToCp950(std::string_view utf8) {
  const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  if (const auto bytes = Encode(text)) return {bytes->toStdString(), {}};
  // Find the character to blame, one at a time.
  for (const uint value : text.toUcs4()) {
    const char32_t cp = value;
    if (!Encode(QString::fromUcs4(&cp, 1))) return {std::nullopt, CodePointName(cp)};
  }
  // Reached when every character encodes alone but the whole text does not read back the same.
  return {std::nullopt, "a sequence of characters"};
}

}  // namespace qf40::cli
