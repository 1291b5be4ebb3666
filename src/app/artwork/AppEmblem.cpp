// The program's emblem: a small keypad panel with one key lit in the selection colour. It is the
// desktop icon in every size and the decorative Image1 of the main window.
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

#include "app/artwork/Artwork.h"
#include "app/artwork/ArtworkPalette.h"

namespace artwork {
namespace {

void DrawPanel(QPainter& painter, const QRectF& body, qreal radius) {
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0.0, palette::kBodyTop);
  fill.setColorAt(1.0, palette::kBodyBottom);
  painter.setPen(QPen(palette::kBodyOutline, std::max(1.0, body.width() / 64)));
  painter.setBrush(fill);
  painter.drawRoundedRect(body, radius, radius);
}

// Three by three keys; the middle one is the selected key.
void DrawKeys(QPainter& painter, const QRectF& area, qreal gap) {
  const qreal keyWidth = (area.width() - 2 * gap) / 3;
  const qreal keyHeight = (area.height() - 2 * gap) / 3;
  const qreal radius = keyWidth / 6;
  painter.setPen(Qt::NoPen);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const QRectF key(area.left() + column * (keyWidth + gap),
                       area.top() + row * (keyHeight + gap), keyWidth, keyHeight);
      painter.setBrush(row == 1 && column == 1 ? palette::kSelection : palette::kKeyFace);
      painter.drawRoundedRect(key, radius, radius);
    }
  }
}

}  // namespace

QImage AppEmblem(int size) {
  if (size <= 0) return {};
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  const qreal s = size;
  const QRectF body(s * 0.08, s * 0.04, s * 0.84, s * 0.92);
  DrawPanel(painter, body, s * 0.14);
  // A status lamp above the keys, where there is room for it.
  if (size >= 24) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette::kLedOn);
    painter.drawEllipse(QPointF(s * 0.72, s * 0.15), s * 0.045, s * 0.045);
  }
  DrawKeys(painter, QRectF(s * 0.2, s * 0.26, s * 0.6, s * 0.6), s * 0.06);
  painter.end();
  return image;
}

}  // namespace artwork
