// File names in the window: the lossless byte <-> text rule, and how the settings file keeps a
// name that is not UTF-8.
#pragma once

#include <QByteArray>
#include <QString>

#include "text/FileNameText.h"

namespace app {

using qf40::text::FileNameBytes;
using qf40::text::FileNameFromBytes;

// The settings file holds text, where a lone surrogate cannot be written: a name that is not
// UTF-8 is kept there as a file URL ("file:///caf%E9.qfe"), any other name as it is.
QString FileNameForSettings(const QString& name);
QString FileNameFromSettings(const QString& text);

}  // namespace app
