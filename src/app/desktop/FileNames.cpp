// File names in the settings file, which holds text.
#include "app/desktop/FileNames.h"

namespace app {

QString FileNameForSettings(const QString& name) {
  const QByteArray bytes = FileNameBytes(name);
  if (QString::fromUtf8(bytes) == name) return name;
  return QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

QString FileNameFromSettings(const QString& text) {
  if (!text.startsWith(QStringLiteral("file://"))) return text;
  return FileNameFromBytes(QByteArray::fromPercentEncoding(text.mid(7).toLatin1()));
}

}  // namespace app
