// The keypad pictures: a panel front per layout, its keys drawn from the same positions the
// picture hit test uses, so what the user sees is what a click finds.
#include "app/artwork/Artwork.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include "app/artwork/ArtworkFont.h"
#include "app/artwork/ArtworkPalette.h"
#include "model/layouts.h"

namespace artwork {
namespace {

using qf40::PanelModel;

// The box of key i as the hit test sees it: both edges inclusive, hence the + 1.
QRect KeyBox(const qf40::KeyPositions& keys, const qf40::PictureGeometry& picture, int i) {
  // Both edges are inclusive, so a keyWidth of 30 gives a box 31 pixels wide; positions are
  // relative to the picture origin.
  const auto index = static_cast<std::size_t>(i);
  return QRect(keys.x[index] + picture.originX, keys.y[index] + picture.originY, keys.keyWidth + 1,
               keys.keyHeight + 1);
}

QRect KeypadExtent(const qf40::KeyPositions& keys, const qf40::PictureGeometry& picture) {
  // United with a null rectangle gives the other rectangle, so the extent is just the union of the
  // keys; with no keys it stays null.
  QRect extent;
  for (int i = 0; i < keys.keyCount; ++i) extent = extent.united(KeyBox(keys, picture, i));
  return extent;
}

// PDF pages cannot hold gradients that fade to transparent (they print opaque): on paper the
// translucent touches are left out.
bool Translucent(KeypadMedium medium) {
  return medium == KeypadMedium::Screen;
}

void DrawBody(QPainter& painter, const QRectF& bounds, qreal radius, KeypadMedium medium) {
  // The half-pixel inset puts the 1-pixel outline on pixel centres, so it stays sharp and inside
  // `bounds`.
  const QRectF body = bounds.adjusted(0.5, 0.5, -0.5, -0.5);
  QLinearGradient fill(body.topLeft(), body.bottomLeft());
  fill.setColorAt(0.0, palette::kBodyTop);
  fill.setColorAt(1.0, palette::kBodyBottom);
  painter.setPen(QPen(palette::kBodyOutline, 1.0));
  painter.setBrush(fill);
  painter.drawRoundedRect(body, radius, radius);
  if (!Translucent(medium)) return;

  // A soft sheen across the upper part and a light rim make the plastic read as moulded.
  QLinearGradient sheen(body.topLeft(), body.bottomRight());
  // The sheen fades from alpha 34 to 8 over the first 45% of the diagonal and then stops at once,
  // leaving a visible edge.
  sheen.setColorAt(0.0, QColor(255, 255, 255, 34));
  sheen.setColorAt(0.45, QColor(255, 255, 255, 8));
  sheen.setColorAt(0.46, QColor(255, 255, 255, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(sheen);
  painter.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
  painter.setPen(QPen(QColor(255, 255, 255, 46), 1.0));
  painter.setBrush(Qt::NoBrush);
  // The light rim follows the body one pixel inside the outline.
  painter.drawRoundedRect(body.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
}

void DrawScrew(QPainter& painter, QPointF centre) {
  constexpr qreal kRadius = 4.5;
  // The gradient centre is moved up and left of the screw's centre so the head looks lit from the
  // top left.
  QRadialGradient head(centre - QPointF(1.5, 1.5), kRadius * 1.6);
  head.setColorAt(0.0, QColor(214, 218, 224));
  head.setColorAt(1.0, QColor(118, 124, 133));
  painter.setPen(QPen(QColor(24, 26, 30, 160), 1.0));
  painter.setBrush(head);
  painter.drawEllipse(centre, kRadius, kRadius);
  painter.setPen(QPen(QColor(70, 75, 83), 1.2));
  painter.drawLine(centre + QPointF(-2.4, 2.4), centre + QPointF(2.4, -2.4));
}

void DrawScrews(QPainter& painter, const QRectF& bounds, qreal inset) {
  DrawScrew(painter, bounds.topLeft() + QPointF(inset, inset));
  DrawScrew(painter, bounds.topRight() + QPointF(-inset, inset));
  DrawScrew(painter, bounds.bottomLeft() + QPointF(inset, -inset));
  DrawScrew(painter, bounds.bottomRight() + QPointF(-inset, -inset));
}

// The recess the keys sit in: darker, shaded at the top, lit along its lower lip.
void DrawWell(QPainter& painter, const QRect& keypad, KeypadMedium medium) {
  // The well reaches 6.5 beyond the keys' extent; the half pixel aligns its outline to pixel
  // centres as in DrawBody.
  const QRectF well = QRectF(keypad).adjusted(-6.5, -6.5, 6.5, 6.5);
  painter.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
  painter.setBrush(Qt::NoBrush);
  // This light line sits one pixel lower than the well drawn over it next, so only its lower lip
  // shows.
  painter.drawRoundedRect(well.translated(0, 1), 6, 6);
  painter.setPen(QPen(QColor(20, 22, 26), 1.0));
  painter.setBrush(palette::kWell);
  painter.drawRoundedRect(well, 6, 6);
  if (!Translucent(medium)) return;
  QLinearGradient shade(well.topLeft(), well.topLeft() + QPointF(0, 10));
  shade.setColorAt(0.0, QColor(0, 0, 0, 90));
  shade.setColorAt(1.0, QColor(0, 0, 0, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(shade);
  painter.drawRoundedRect(well.adjusted(1, 1, -1, -1), 5, 5);
}

void DrawMakerPlate(QPainter& painter, const QRectF& plate) {
  QLinearGradient metal(plate.topLeft(), plate.bottomLeft());
  metal.setColorAt(0.0, palette::kPlateLight);
  metal.setColorAt(1.0, palette::kPlateDark);
  painter.setPen(QPen(QColor(26, 29, 34), 1.0));
  painter.setBrush(metal);
  painter.drawRoundedRect(plate, 3, 3);
  // The letters take 62% of the plate's height: a 24-high plate gives 14.88, truncated to 14
  // pixels.
  QFont font = PixelFont(static_cast<int>(plate.height() * 0.62), QFont::Black);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 2.0);
  painter.setFont(font);
  // Engraved: a light line under dark letters.
  painter.setPen(QColor(255, 255, 255, 150));
  // The light copy is offset one pixel down and right and the dark text covers all of it except
  // that edge.
  painter.drawText(plate.translated(1, 1), Qt::AlignCenter, QStringLiteral("KVX"));
  painter.setPen(palette::kPlateText);
  painter.drawText(plate, Qt::AlignCenter, QStringLiteral("KVX"));
}

// Model name with the power LED to its left, centred on the given line.
void DrawModelMarking(QPainter& painter, PanelModel model, QPointF centre, KeypadMedium medium) {
  const QFont font = PixelFont(10, QFont::DemiBold);
  painter.setFont(font);
  const QString name = QString::fromLatin1(qf40::ModelName(model));
  const qreal textWidth = QFontMetricsF(font).horizontalAdvance(name);
  constexpr qreal kLedRadius = 3.0;
  constexpr qreal kGap = 7.0;
  // LED, gap and text are centred as one group: the LED's left edge is half the group's width left
  // of the centre.
  const qreal left = centre.x() - (2 * kLedRadius + kGap + textWidth) / 2;
  const QPointF led(left + kLedRadius, centre.y());

  if (Translucent(medium)) {
    QRadialGradient glow(led, kLedRadius * 3);
    glow.setColorAt(0.0, QColor(88, 214, 120, 120));
    glow.setColorAt(1.0, QColor(88, 214, 120, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(led, kLedRadius * 3, kLedRadius * 3);
  }
  QRadialGradient lens(led - QPointF(1, 1), kLedRadius * 1.4);
  lens.setColorAt(0.0, QColor(214, 255, 222));
  lens.setColorAt(1.0, palette::kLedOn);
  painter.setPen(QPen(QColor(20, 60, 32), 0.8));
  painter.setBrush(lens);
  painter.drawEllipse(led, kLedRadius, kLedRadius);

  painter.setPen(palette::kMarking);
  // Two pixels of slack keep the measured text from being clipped in its box.
  const QRectF text(left + 2 * kLedRadius + kGap, centre.y() - 8, textWidth + 2, 16);
  painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, name);
}

// A raised button filling the box exactly: edge line, bevels, flat face, number.
void DrawKey(QPainter& painter, const QRect& box, int number) {
  // Antialiasing is off so the fills land on whole pixels and the key covers its box exactly; it
  // is switched back on at the end.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillRect(box, palette::kKeyEdge);
  const QRect inner = box.adjusted(1, 1, -1, -1);
  painter.fillRect(inner, palette::kKeyShadow);
  // The highlight ends 2 pixels short on the right and bottom, leaving a 2-pixel shadow bevel
  // there and a 1-pixel highlight on the top and left once the face is laid on.
  painter.fillRect(inner.adjusted(0, 0, -2, -2), palette::kKeyHighlight);
  const QRect face = inner.adjusted(1, 1, -2, -2);
  painter.fillRect(face, palette::kKeyFace);

  // The label takes 5/8 of the face height or 2/5 of its width, whichever is smaller, clamped to
  // 10 to 22 pixels: a 26 by 26 face gives min(16, 10) = 10.
  const int pixelSize = std::clamp(std::min(face.height() * 5 / 8, face.width() * 2 / 5), 10, 22);
  painter.setFont(PixelFont(pixelSize, QFont::Bold));
  painter.setPen(palette::kKeyLabel);
  // Clipping keeps a long number off the bevels and out of neighbouring keys.
  painter.setClipRect(face);
  painter.drawText(face, Qt::AlignCenter, QString::number(number));
  painter.setClipping(false);
  painter.setRenderHint(QPainter::Antialiasing, true);
}

// Per-model placement of the front's decorations: corner radius, screw inset from each corner,
// maker plate box and the line the model marking is centred on.
struct FrontStyle {
  qreal radius;
  qreal screwInset;
  QRectF plate;
  qreal markingY;
};

FrontStyle StyleOf(PanelModel model, const qf40::PictureGeometry& picture) {
  const qreal centreX = picture.width / 2.0;
  // The M305 has its own values; every other model shares the second set.
  if (model == PanelModel::M305) return {16, 13, QRectF(centreX - 33, 26, 66, 24), 255};
  return {18, 15, QRectF(centreX - 30, 13, 60, 22), 196};
}

}  // namespace

void PaintKeypad(QPainter& painter, int layout, KeypadMedium medium) {
  // The range check comes before any model lookup, so a bad number throws without touching the
  // painter.
  if (layout < 0 || layout >= qf40::kLayoutCount)
    throw std::out_of_range("no keypad layout " + std::to_string(layout));
  const qf40::LayoutInfo& info = qf40::Layout(layout);
  const qf40::PictureGeometry picture = qf40::PictureOf(info.model);
  const qf40::KeyPositions keys = qf40::PositionsOf(layout);
  const FrontStyle style = StyleOf(info.model, picture);

  // The painter's state is saved because this function and the helpers change hints, pens,
  // brushes, fonts and clipping.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF bounds(0, 0, picture.width, picture.height);
  DrawBody(painter, bounds, style.radius, medium);
  DrawScrews(painter, bounds, style.screwInset);
  DrawMakerPlate(painter, style.plate);
  DrawModelMarking(painter, info.model, QPointF(picture.width / 2.0, style.markingY), medium);
  // The well is painted before the keys so the keys lie on top of it.
  DrawWell(painter, KeypadExtent(keys, picture), medium);
  // Last key first: where boxes touch, the hit test gives the shared edge to the lower number.
  for (int i = keys.keyCount - 1; i >= 0; --i) DrawKey(painter, KeyBox(keys, picture, i), i + 1);
  painter.restore();
}

QRect KeypadKeyBox(int layout, int key) {
  const qf40::KeyPositions keys = qf40::PositionsOf(layout);
  if (key < 0 || key >= keys.keyCount) return {};
  // The box comes from the same KeyBox helper that PaintKeypad draws with, so what is drawn and
  // what this reports agree.
  return KeyBox(keys, qf40::PictureOf(qf40::Layout(layout).model), key);
}

QPixmap KeypadPicture(int layout) {
  if (layout < 0 || layout >= qf40::kLayoutCount)
    throw std::out_of_range("no keypad layout " + std::to_string(layout));
  const qf40::PictureGeometry picture = qf40::PictureOf(qf40::Layout(layout).model);
  // The image starts transparent so the corners outside the rounded body stay clear.
  QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // The screen medium keeps the translucent sheen, shading and glow.
  PaintKeypad(painter, layout, KeypadMedium::Screen);
  painter.end();
  return QPixmap::fromImage(std::move(image));
}

}  // namespace artwork
