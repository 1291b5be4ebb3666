// File names between the system's bytes and Qt's text, losslessly.
#include "text/FileNameText.h"

namespace qf40::text {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + the byte, for bytes 0x80..0xFF

// The length of the valid UTF-8 sequence at `at`, and its code point; 0 when it is not one.
int Utf8Sequence(const QByteArray& bytes, qsizetype at, char32_t& code) {
  const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  // Leading bits 110, 1110 and 11110 start sequences of two, three and four bytes.
  int length = 0;
  if ((lead & 0xE0) == 0xC0) length = 2;
  if ((lead & 0xF0) == 0xE0) length = 3;
  if ((lead & 0xF8) == 0xF0) length = 4;
  if (length == 0) return 0;
  constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};  // shorter forms are overlong
  const char32_t minimum = kSmallest[length];
  code = lead & (0x7F >> length);
  if (at + length > bytes.size()) return 0;
  for (int i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  if (code < minimum || code > 0x10FFFF || surrogate) return 0;
  return length;
}

}  // namespace

QString FileNameFromBytes(const QByteArray& bytes) {
  QString name;
  name.reserve(bytes.size());
  for (qsizetype at = 0; at < bytes.size();) {
    char32_t code = 0;
    const int length = Utf8Sequence(bytes, at, code);
    if (length == 0) {
      name.append(
          QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(bytes[at]))));
      ++at;
      continue;
    }
    name.append(QString::fromUcs4(&code, 1));
    at += length;
  }
  return name;
}

QByteArray FileNameBytes(const QString& name) {
  QByteArray bytes;
  bytes.reserve(name.size());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t unit = name[i].unicode();
    // A low surrogate is seen here only when no high one came before it: a pair is taken whole.
    if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
      bytes.append(static_cast<char>(unit - kEscapeBase));
      continue;
    }
    qsizetype length = 1;
    if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
      length = 2;
    }
    bytes.append(name.mid(i, length).toUtf8());
    i += length - 1;
  }
  return bytes;
}

}  // namespace qf40::text
