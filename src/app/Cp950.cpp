/*
 * Converts key names between Qt Unicode strings and Big5 byte strings with Qt's named-codec
 * encoder and decoder. Bytes are copied by explicit length, so zero bytes inside a name are kept.
 */
#include "app/Cp950.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace app {

std::string ToCp950(const QString& text) {
  QStringEncoder encoder("Big5");
  const QByteArray bytes = encoder.encode(text);
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString FromCp950(const std::string& bytes) {
  QStringDecoder decoder("Big5");
  return decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

}  // namespace app
