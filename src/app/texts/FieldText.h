// Conversions between widget texts and the code-point texts of the model.
#pragma once

#include <QString>

#include "model/hex_text.h"

namespace app {

inline QString ToQString(const qf40::CellText& text) {
  return QString::fromStdU32String(text);
}

inline qf40::CellText ToCellText(const QString& text) {
  return text.toStdU32String();
}

// A UTF-8 caption of the model as a widget text.
inline QString FromUtf8(const char* text) {
  return QString::fromUtf8(text);
}

}  // namespace app
