// The cover's picture: the build-time pixels of the widget's size, or the painter's picture.
#include "app/window/CoverPicture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResource>

#include "app/artwork/Artwork.h"
#include "app/artwork/CoverBands.h"

namespace app {

namespace {

// The bands qf40-render-cover wrote for `size`, over the program's own data; empty when there are
// none of that size.
std::vector<QByteArray> StoredBands(QSize size) {
  const QResource stored(
      QStringLiteral(":/cover/cover-%1x%2.bands").arg(size.width()).arg(size.height()));
  if (!stored.isValid() || stored.compressionAlgorithm() != QResource::NoCompression) return {};
  return artwork::CoverBandsOf(
      QByteArray::fromRawData(reinterpret_cast<const char*>(stored.data()), stored.size()), size);
}

}  // namespace

CoverPicture::CoverPicture(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void CoverPicture::TakePictureOfSize() {
  pictureSize_ = size();
  bands_ = StoredBands(size());
  drawn_ = bands_.empty() ? artwork::CoverPicture(size()).toImage() : QImage();
}

void CoverPicture::paintEvent(QPaintEvent* event) {
  if (pictureSize_ != size()) TakePictureOfSize();
  QPainter painter(this);
  if (bands_.empty()) {
    painter.drawImage(0, 0, drawn_);
    return;
  }
  const QRect exposed = event->rect();
  for (std::size_t band = 0; band < bands_.size(); ++band) {
    const int top = static_cast<int>(band) * artwork::kCoverBandRows;
    if (top > exposed.bottom() || top + artwork::kCoverBandRows <= exposed.top()) continue;
    artwork::PaintCoverBand(painter, top, bands_[band], width());
  }
}

}  // namespace app
