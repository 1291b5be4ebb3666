/*
 * Converts between Big5 bytes and QString. Decoding walks the bytes itself, judging lead and trail
 * bytes by their ranges, and hands only a well-formed pair to Qt's Big5 decoder. Encoding goes
 * through Qt's Big5 encoder. EncodeCp950 accepts bytes only when FromCp950 turns them back into
 * the same text, and otherwise tries each character alone to name the first one that fails.
 */
#include "text/Cp950.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

namespace qf40::text {

namespace {

constexpr QChar kReplacement(0xFFFD);

bool IsLead(unsigned char byte) {
  return byte >= 0x81 && byte <= 0xFE;
}

bool IsTrail(unsigned char byte) {
  return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
}

// The system's Big5 table decides which character a well-formed pair is.
QString DecodePair(char lead, char trail) {
  const char pair[2] = {lead, trail};
  QStringDecoder decoder("Big5", QStringDecoder::Flag::Stateless);
  const QString decoded = decoder(QByteArrayView(pair, 2));
  // A character outside the Basic Multilingual Plane arrives as a surrogate pair and still counts
  // as one.
  const bool oneCharacter =
      decoded.size() == 1 || (decoded.size() == 2 && decoded.at(0).isHighSurrogate());
  // An error, more than one character or a replacement character all become a single U+FFFD, so
  // each pair adds exactly one character.
  if (decoder.hasError() || !oneCharacter || decoded.at(0) == kReplacement) {
    return QString(kReplacement);
  }
  return decoded;
}

std::optional<QByteArray> EncodeReadingBack(const QString& text) {
  QStringEncoder encoder("Big5", QStringEncoder::Flag::Stateless);
  QByteArray bytes = encoder(text);
  const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // The round trip through FromCp950 decides, not the encoder alone.
  if (encoder.hasError() || FromCp950(view) != text) return std::nullopt;
  return bytes;
}

}  // namespace

std::string ToCp950(const QString& text) {
  QStringEncoder encoder("Big5");
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

Cp950Encoding EncodeCp950(const QString& text) {
  if (const auto bytes = EncodeReadingBack(text)) return {bytes->toStdString(), std::nullopt};
  // Find the character to blame, one at a time.
  for (const uint value : text.toUcs4()) {
    const char32_t cp = value;
    if (!EncodeReadingBack(QString::fromUcs4(&cp, 1))) return {std::nullopt, cp};
  }
  // Every character passed alone, so no single one can be named.
  return {std::nullopt, std::nullopt};
}

std::string CodePointName(char32_t cp) {
  std::string hex = QString::number(cp, 16).toUpper().toStdString();
  while (hex.size() < 4) hex.insert(hex.begin(), '0');
  return "U+" + hex;
}

QString FromCp950(std::string_view bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      text += QChar(static_cast<char16_t>(byte));
      at += 1;
    } else if (IsLead(byte) && at + 1 < bytes.size() &&
               IsTrail(static_cast<unsigned char>(bytes[at + 1]))) {
      text += DecodePair(bytes[at], bytes[at + 1]);
      at += 2;
    } else {
      text += kReplacement;
      at += 1;
    }
  }
  return text;
}

}  // namespace qf40::text
