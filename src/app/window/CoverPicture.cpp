// The cover's picture: the build-time pixels of the widget's size, or the painter's picture.
#include "app/window/CoverPicture.h"

#include <QPainter>
#include <QResource>
#include <cstdint>

#include "app/artwork/Artwork.h"

namespace app {

namespace {

// The pixels qf40-render-cover wrote for `size`, as an image over the program's own data (no
// copy); null when there are none of that size.
QImage StoredPicture(QSize size) {
  const QResource stored(
      QStringLiteral(":/cover/cover-%1x%2.rgb32").arg(size.width()).arg(size.height()));
  const qsizetype rowBytes = qsizetype{size.width()} * 4;
  const bool whole = stored.isValid() &&
                     stored.compressionAlgorithm() == QResource::NoCompression &&
                     stored.size() == rowBytes * size.height();
  if (!whole) return {};
  const uchar* pixels = stored.data();
  // An image over unaligned data would read its pixels wrongly.
  if (reinterpret_cast<std::uintptr_t>(pixels) % alignof(std::uint32_t) != 0) return {};
  return QImage(pixels, size.width(), size.height(), rowBytes, QImage::Format_RGB32);
}

}  // namespace

CoverPicture::CoverPicture(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CoverPicture::TakePictureOfSize() {
  picture_ = StoredPicture(size());
  if (picture_.isNull()) picture_ = artwork::CoverPicture(size()).toImage();
}

void CoverPicture::paintEvent(QPaintEvent* /*event*/) {
  if (picture_.size() != size()) TakePictureOfSize();
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

}  // namespace app
