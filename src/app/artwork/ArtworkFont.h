// The one font the painters draw their texts in, sized in pixels so pictures never depend on DPI.
#pragma once

#include <QFont>

namespace artwork {

inline QFont PixelFont(int pixelSize, QFont::Weight weight) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixelSize);
  font.setWeight(weight);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

}  // namespace artwork
