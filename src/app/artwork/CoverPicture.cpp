// The start-up cover: product name above, a stylised keypad below, and a plain light band in
// the middle where the cover's message line is centred.
#include "app/artwork/Artwork.h"

#include <algorithm>
#include <utility>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/artwork/ArtworkFont.h"
#include "app/artwork/ArtworkPalette.h"

namespace artwork {
namespace {

// Drawn on a canvas of the main window's client area and scaled uniformly to the asked size.
constexpr qreal kCanvasWidth = 678;
// Canvas units: everything inside the translated, scaled block below is laid out on this 678 by
// 553 grid.
constexpr qreal kCanvasHeight = 553;
// The message band's height in canvas units; it is scaled with the canvas but placed in device
// coordinates.
constexpr qreal kBandHeight = 84;

void DrawBackground(QPainter& painter, const QSize& size) {
  // The gradient runs over the full asked size, not the canvas, so the margins left by uniform
  // scaling are filled too.
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0.0, palette::kCoverTop);
  sky.setColorAt(1.0, palette::kCoverBottom);
  painter.fillRect(QRect(QPoint(0, 0), size), sky);
}

// Large faint rings in two corners give the plain background some depth.
void DrawRings(QPainter& painter) {
  painter.setBrush(Qt::NoBrush);
  for (int i = 0; i < 4; ++i) {
    // Each of the 4 passes widens the ring by 46 and fades it: alpha 14, 11, 8, 5 with pen widths
    // 18, 14, 10, 6.
    painter.setPen(QPen(QColor(33, 102, 172, 14 - 3 * i), 18 - 4 * i));
    // Both centres lie outside the canvas, so only arcs reach into the top-left and bottom-right
    // corners.
    painter.drawEllipse(QPointF(-40, -60), 190.0 + 46 * i, 190.0 + 46 * i);
    painter.drawEllipse(QPointF(kCanvasWidth + 50, kCanvasHeight + 40), 170.0 + 46 * i,
                        170.0 + 46 * i);
  }
}

void DrawTitle(QPainter& painter) {
  const QFont maker = PixelFont(46, QFont::Black);
  const QFont product = PixelFont(46, QFont::Light);
  const QString makerText = QStringLiteral("KVX");
  const QString productText = QStringLiteral(" QF40 Editor");
  const qreal makerWidth = QFontMetricsF(maker).horizontalAdvance(makerText);
  const qreal productWidth = QFontMetricsF(product).horizontalAdvance(productText);
  // The two words are measured in their own fonts and centred as one run; the product text starts
  // exactly where the maker text ends.
  const qreal left = (kCanvasWidth - makerWidth - productWidth) / 2;
  constexpr qreal kBaseline = 132;

  painter.setFont(maker);
  painter.setPen(palette::kCoverAccent);
  painter.drawText(QPointF(left, kBaseline), makerText);
  painter.setFont(product);
  painter.setPen(palette::kCoverInk);
  painter.drawText(QPointF(left + makerWidth, kBaseline), productText);

  // The rule spans the title's width 20 units under the baseline, opaque only at its middle and
  // fading to nothing at both ends.
  QLinearGradient rule(left, 0, left + makerWidth + productWidth, 0);
  rule.setColorAt(0.0, QColor(33, 102, 172, 0));
  rule.setColorAt(0.5, QColor(33, 102, 172, 200));
  rule.setColorAt(1.0, QColor(33, 102, 172, 0));
  painter.fillRect(QRectF(left, kBaseline + 20, makerWidth + productWidth, 2), rule);

  QFont sub = PixelFont(15, QFont::Normal);
  sub.setLetterSpacing(QFont::AbsoluteSpacing, 3.0);
  painter.setFont(sub);
  painter.setPen(palette::kCoverMuted);
  // The subtitle is centred across the whole canvas width rather than under the title's left edge.
  painter.drawText(QRectF(0, kBaseline + 30, kCanvasWidth, 24), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("M305  \u00B7  M705   RS-232 KEYPAD PANELS"));
}

// The message band: lighter than its surroundings and fading out at both ends, otherwise empty.
void DrawBand(QPainter& painter, const QRectF& band) {
  // Builds a horizontal fade: transparent at both ends and at full `alpha` from a quarter to three
  // quarters of the band's width.
  auto across = [&band](int alpha, int red, int green, int blue) {
    QLinearGradient fade(band.left(), 0, band.right(), 0);
    fade.setColorAt(0.0, QColor(red, green, blue, 0));
    fade.setColorAt(0.25, QColor(red, green, blue, alpha));
    fade.setColorAt(0.75, QColor(red, green, blue, alpha));
    fade.setColorAt(1.0, QColor(red, green, blue, 0));
    return fade;
  };
  painter.fillRect(band, across(190, 255, 255, 255));
  // One-pixel lines along the band's top and bottom edges share the same fade, so they vanish
  // where the band does.
  const QLinearGradient hairline = across(170, 170, 186, 204);
  painter.fillRect(QRectF(band.left(), band.top(), band.width(), 1), hairline);
  painter.fillRect(QRectF(band.left(), band.bottom() - 1, band.width(), 1), hairline);
}

// A serial trace running behind the keypad: the bits of one byte, start and stop bit framed.
void DrawSignal(QPainter& painter, qreal midY) {
  constexpr qreal kBit = 22;
  constexpr qreal kSwing = 11;
  constexpr int kBits[] = {1, 1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 1};
  QPainterPath trace;
  // The trace starts one bit left of the canvas so it enters from the edge; 23 steps of 33 units
  // end at 737, past the right edge at 678.
  qreal x = -kBit;
  trace.moveTo(x, midY - kSwing);
  for (const int bit : kBits) {
    const qreal y = bit ? midY - kSwing : midY + kSwing;
    // Going to the new level at the old x draws a vertical edge whenever the level changes, then
    // the horizontal run follows.
    trace.lineTo(x, y);
    x += kBit * 1.5;
    trace.lineTo(x, y);
  }
  painter.setBrush(Qt::NoBrush);
  // Flat caps and miter joins keep the square corners of the trace sharp.
  painter.setPen(QPen(QColor(33, 102, 172, 60), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  painter.drawPath(trace);
}

void DrawCoverKey(QPainter& painter, const QRectF& key, bool selected) {
  QLinearGradient face(key.topLeft(), key.bottomLeft());
  face.setColorAt(0.0, selected ? QColor(255, 214, 140) : QColor(250, 251, 253));
  face.setColorAt(1.0, selected ? QColor(245, 170, 60) : QColor(214, 221, 230));
  painter.setPen(QPen(QColor(24, 30, 40, 120), 1.0));
  painter.setBrush(face);
  painter.drawRoundedRect(key, 6, 6);
  painter.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(key.adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
}

// A 4 x 3 keypad seen from the front, one key lit as if just chosen.
void DrawStylisedKeypad(QPainter& painter, QPointF centre) {
  constexpr int kColumns = 4;
  constexpr int kRows = 3;
  constexpr qreal kKey = 34;
  constexpr qreal kGap = 9;
  constexpr qreal kMargin = 22;
  const qreal width = kColumns * kKey + (kColumns - 1) * kGap + 2 * kMargin;
  // The extra 14 leaves room for the LED above the keys: the body is 4*34 + 3*9 + 44 = 207 wide
  // and 3*34 + 2*9 + 44 + 14 = 178 high.
  const qreal height = kRows * kKey + (kRows - 1) * kGap + 2 * kMargin + 14;
  const QRectF body(centre.x() - width / 2, centre.y() - height / 2, width, height);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(20, 32, 48, 40));
  // The shadow is the body moved 8 down and pulled in 4 at each side, drawn first so the shell
  // covers all but its lower rim.
  painter.drawRoundedRect(body.translated(0, 8).adjusted(4, 4, -4, 4), 20, 20);
  QLinearGradient shell(body.topLeft(), body.bottomLeft());
  shell.setColorAt(0.0, QColor(96, 110, 128));
  shell.setColorAt(1.0, QColor(62, 73, 88));
  painter.setPen(QPen(QColor(36, 44, 56), 1.0));
  painter.setBrush(shell);
  painter.drawRoundedRect(body, 18, 18);

  const QPointF led(body.center().x(), body.top() + 13);
  painter.setPen(Qt::NoPen);
  // A faint wide disc behind a small solid one gives the LED its glow.
  painter.setBrush(QColor(88, 214, 120, 70));
  painter.drawEllipse(led, 6, 6);
  painter.setBrush(palette::kLedOn);
  painter.drawEllipse(led, 3, 3);

  for (int column = 0; column < kColumns; ++column) {
    for (int row = 0; row < kRows; ++row) {
      // Keys start 14 below the margin, under the LED.
      const QRectF key(body.left() + kMargin + column * (kKey + kGap),
                       body.top() + kMargin + 14 + row * (kKey + kGap), kKey, kKey);
      // The lit key is the third column of the middle row.
      DrawCoverKey(painter, key, column == 2 && row == 1);
    }
  }
}

}  // namespace

QPixmap CoverPicture(QSize size) {
  if (size.isEmpty()) return {};
  // The image is not cleared first: DrawBackground paints every pixel opaque.
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  DrawBackground(painter, size);

  // Uniform scale from the tighter side: 1356 by 553 gives min(2, 1) = 1 and the translate below
  // centres the canvas with 339 on each side.
  const qreal scale = std::min(size.width() / kCanvasWidth, size.height() / kCanvasHeight);
  // The band is centred on the whole asked height in device pixels, independent of the canvas
  // offset.
  const qreal bandTop = (size.height() - kBandHeight * scale) / 2;
  painter.save();
  painter.translate((size.width() - kCanvasWidth * scale) / 2,
                    (size.height() - kCanvasHeight * scale) / 2);
  painter.scale(scale, scale);
  DrawRings(painter);
  DrawTitle(painter);
  // The signal and the keypad share the line y = 428, and the signal is drawn first so the keypad
  // body covers it.
  DrawSignal(painter, 428);
  DrawStylisedKeypad(painter, QPointF(kCanvasWidth / 2, 428));
  painter.restore();

  // Drawn after restore, so the band spans the full width in device pixels rather than just the
  // canvas.
  DrawBand(painter, QRectF(0, bandTop, size.width(), kBandHeight * scale));
  painter.end();
  return QPixmap::fromImage(std::move(image));
}

}  // namespace artwork
