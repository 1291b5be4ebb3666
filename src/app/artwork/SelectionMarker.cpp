// The selection marker: an amber frame with a faint tint, so the key's number stays readable.
#include "app/artwork/Artwork.h"

#include <algorithm>
#include <utility>

#include <QImage>
#include <QPainter>

#include "app/artwork/ArtworkPalette.h"

namespace artwork {

// Returns a null pixmap when either side is zero or negative; otherwise paints one rounded frame
// with a faint fill onto a fully transparent image and turns that image into the pixmap.
QPixmap SelectionMarker(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  // Keys at least 40 px on their shorter side get a 3 px frame, smaller ones a 2 px frame; for
  // example 64 x 32 gives 2.0, because the shorter side is 32.
  const qreal thickness = std::min(width, height) >= 40 ? 3.0 : 2.0;
  const qreal half = thickness / 2;
  // The pen is centred on the path, so the rectangle is inset by half the pen width to keep the
  // whole stroke inside the image; with 3.0 the frame runs from 1.5 to width - 1.5.
  const QRectF frame = QRectF(0, 0, width, height).adjusted(half, half, -half, -half);
  QColor tint = palette::kSelection;
  // The fill is nearly clear (alpha 36 of 255) and the outline nearly opaque (235).
  tint.setAlpha(36);
  QColor line = palette::kSelection;
  line.setAlpha(235);
  painter.setPen(QPen(line, thickness));
  painter.setBrush(tint);
  painter.drawRoundedRect(frame, 2, 2);
  // Painting is ended before the image is handed to the pixmap.
  painter.end();
  return QPixmap::fromImage(std::move(image));
}

}  // namespace artwork
