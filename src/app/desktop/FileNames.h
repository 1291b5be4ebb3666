// File names as the system holds them (bytes) and as the window holds them (text). Qt's own
// conversion turns bytes that are not UTF-8 into U+FFFD, after which the file cannot be found
// again; here each such byte becomes a lone surrogate U+DC80..U+DCFF (as Python's
// "surrogateescape" does) and turns back into the very same byte.
#pragma once

#include <QByteArray>
#include <QString>

namespace app {

QString FileNameFromBytes(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& name);

// The settings file holds text, where a lone surrogate cannot be written: a name that is not
// UTF-8 is kept there as a file URL ("file:///caf%E9.qfe"), any other name as it is.
QString FileNameForSettings(const QString& name);
QString FileNameFromSettings(const QString& text);

}  // namespace app
