// File names as the system holds them (bytes) and as Qt holds them (text). Qt's own conversion
// turns bytes that are not UTF-8 into U+FFFD, after which the file cannot be found again; here
// each such byte becomes a lone surrogate U+DC80..U+DCFF (as Python's "surrogateescape" does)
// and turns back into the very same byte. The editor and qf40-cli share it.
#pragma once

#include <QByteArray>
#include <QString>

namespace qf40::text {

QString FileNameFromBytes(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& name);

}  // namespace qf40::text
