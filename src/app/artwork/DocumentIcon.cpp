// The file type's icon: project files show as a sheet carrying the program's emblem, so that a
// file manager tells them from other documents and from the program itself.
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/artwork/Artwork.h"
#include "app/artwork/ArtworkPalette.h"

namespace artwork {

QImage ProjectDocumentIcon(int size) {
  if (size <= 0) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  // A portrait sheet, as document icons are, with its top right corner turned down.
  const qreal s = size;
  const qreal edge = std::max(1.0, s / 32);
  const QRectF sheet(s * 0.14 + edge / 2, s * 0.03 + edge / 2, s * 0.72 - edge, s * 0.94 - edge);
  const qreal fold = sheet.width() * 0.3;
  QPainterPath outline;
  outline.moveTo(sheet.topLeft());
  outline.lineTo(sheet.right() - fold, sheet.top());
  outline.lineTo(sheet.right(), sheet.top() + fold);
  outline.lineTo(sheet.bottomRight());
  outline.lineTo(sheet.bottomLeft());
  outline.closeSubpath();
  painter.setPen(QPen(palette::kSheetEdge, edge));
  painter.setBrush(palette::kSheet);
  painter.drawPath(outline);

  QPainterPath corner;
  corner.moveTo(sheet.right() - fold, sheet.top());
  corner.lineTo(sheet.right() - fold, sheet.top() + fold);
  corner.lineTo(sheet.right(), sheet.top() + fold);
  corner.closeSubpath();
  painter.setBrush(palette::kSheetFold);
  painter.drawPath(corner);

  // The emblem fills the sheet's width below the corner, the lit key a little under the middle.
  const int emblemSize = std::max(1, static_cast<int>(sheet.width() * 0.92));
  const QPointF emblemTopLeft(sheet.center().x() - emblemSize / 2.0,
                              sheet.bottom() - emblemSize - sheet.height() * 0.06);
  painter.drawImage(emblemTopLeft, AppEmblem(emblemSize));
  // Scaled that small the lit key blurs into its neighbours: lay it on again whole pixels wide.
  if (size < 32) {
    const int key = std::max(2, static_cast<int>(emblemSize * 0.16 + 0.5));
    const QPointF keyCentre = emblemTopLeft + QPointF(emblemSize * 0.5, emblemSize * 0.56);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(static_cast<int>(keyCentre.x() - key / 2.0),
                           static_cast<int>(keyCentre.y() - key / 2.0), key, key),
                     palette::kSelection);
  }
  painter.end();
  return image;
}

}  // namespace artwork
