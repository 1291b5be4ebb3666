// The pictures of the on-screen keyboard's keys.
#include <QPainter>

#include "app/artwork/Artwork.h"
#include "app/artwork/ArtworkFont.h"
#include "model/keyboard_keys.h"

namespace artwork {

namespace {

constexpr int kFirstColumnLeft = 1;  // the open-ended first keys are drawn from here

QRect KeyRect(const qf40::KeyboardKey& key) {
  // Keys may start left of the picture's edge; their frames are drawn from column 1 and kept off
  // the top row and the bottom two rows.
  const int left = std::max(key.left, kFirstColumnLeft);
  return QRect(QPoint(left, std::max(key.top, 1)),
               QPoint(key.right, std::min(key.bottom, qf40::kKeyboardHeight - 2)));
}

}  // namespace

QPixmap KeyboardPicture(int layer) {
  QPixmap picture(qf40::kKeyboardWidth, qf40::kKeyboardHeight);
  picture.fill(QColor(64, 64, 72));
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  // Any layer other than 1 shows the first label of each key.
  const std::size_t side = layer == 1 ? 1 : 0;
  for (const qf40::KeyboardKey& key : qf40::KeyboardKeys()) {
    const QRect box = KeyRect(key);
    painter.setPen(QColor(40, 40, 40));
    painter.setBrush(QColor(232, 232, 226));
    // With antialiasing off, a 1-pixel pen puts drawRect's outline one pixel past the right and
    // bottom, so the shrunk rectangle keeps the frame inside the box.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    painter.setPen(Qt::black);
    // Labels are trimmed so padded labels still centre on the key.
    const QString label = QString::fromStdU32String(std::u32string(key.label[side])).trimmed();
    // Labels longer than three characters drop from 11 to 9 pixels to fit.
    painter.setFont(PixelFont(label.size() > 3 ? 9 : 11, QFont::Medium));
    painter.drawText(box, Qt::AlignCenter, label);
  }
  return picture;
}

QPixmap LayerTogglePicture(int width, int height) {
  QPixmap picture(width, height);
  picture.fill(QColor(232, 232, 226));
  QPainter painter(&picture);
  painter.setPen(QColor(40, 40, 40));
  // Same one-pixel shrink as the keys, so the border lies inside the picture.
  painter.drawRect(0, 0, width - 1, height - 1);
  painter.setFont(PixelFont(12, QFont::Bold));
  painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter, QStringLiteral("Aa"));
  return picture;
}

}  // namespace artwork
