// Packs the cover's pixels into bands of rows and unpacks one band.
#include "app/artwork/CoverBands.h"

#include <QPainter>
#include <QtEndian>
#include <algorithm>

namespace artwork {

namespace {

constexpr qsizetype kLengthBytes = 4;
constexpr qsizetype kPixelBytes = 4;

}  // namespace

QByteArray PackCoverBands(const QImage& picture) {
  const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
  // Format_RGB32 stores 4 bytes per pixel, so a 678-pixel row is 2712 bytes; widening to qsizetype
  // first keeps the product from overflowing int.
  const qsizetype rowBytes = qsizetype{pixels.width()} * kPixelBytes;
  QByteArray packed;
  for (int top = 0; top < pixels.height(); top += kCoverBandRows) {
    // The last band takes whatever rows remain: a 553-row picture gives 34 full bands and a last
    // one of 9 rows starting at row 544.
    const int rows = std::min(kCoverBandRows, pixels.height() - top);
    QByteArray band;
    band.reserve(rowBytes * rows);
    for (int row = top; row < top + rows; ++row) {
      // Rows are copied back to back with no padding, so the unpacker can rebuild them with a
      // stride of exactly width times 4.
      band.append(reinterpret_cast<const char*>(pixels.constScanLine(row)), rowBytes);
    }
    const QByteArray compressed = qCompress(band);
    char length[kLengthBytes];
    qToBigEndian(static_cast<quint32>(compressed.size()), length);
    packed.append(length, kLengthBytes);
    packed.append(compressed);
  }
  return packed;
}

std::vector<QByteArray> CoverBandsOf(const QByteArray& stored, QSize size) {
  std::vector<QByteArray> bands;
  qsizetype at = 0;
  // Reading stops once fewer than 4 bytes remain; any such tail leaves `at` short of the size and
  // is rejected below.
  while (at + kLengthBytes <= stored.size()) {
    const auto length = qsizetype{qFromBigEndian<quint32>(stored.constData() + at)};
    at += kLengthBytes;
    // A length running past the end rejects the whole input, not just this band.
    if (length > stored.size() - at) return {};
    // Shares the stored bytes: no copy.
    bands.push_back(QByteArray::fromRawData(stored.constData() + at, length));
    at += length;
  }
  // One band per started block of kCoverBandRows rows: a height of 553 expects (553 + 15) / 16 =
  // 35 bands.
  const auto expected =
      static_cast<std::size_t>((size.height() + kCoverBandRows - 1) / kCoverBandRows);
  if (at != stored.size() || size.isEmpty() || bands.size() != expected) return {};
  return bands;
}

bool PaintCoverBand(QPainter& painter, int top, const QByteArray& band, int width) {
  const QByteArray rows = qUncompress(band);
  const qsizetype rowBytes = qsizetype{width} * kPixelBytes;
  // qUncompress gives an empty array for corrupt data; a size that is not a multiple of rowBytes
  // means the band was packed at another width.
  if (rows.isEmpty() || rows.size() % rowBytes != 0) return false;
  // Over the unpacked bytes, which live until the band is painted.
  const QImage image(reinterpret_cast<const uchar*>(rows.constData()), width,
                     static_cast<int>(rows.size() / rowBytes), rowBytes, QImage::Format_RGB32);
  painter.drawImage(0, top, image);
  return true;
}

}  // namespace artwork
