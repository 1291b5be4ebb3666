// The start-up cover's pixels as the build step stores them: bands of rows, each compressed on its
// own, so the window unpacks only a band at a time and never holds the whole picture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <vector>

class QPainter;

namespace artwork {

inline constexpr int kCoverBandRows = 16;

// Bands of kCoverBandRows rows of 32-bit pixels (the last may be shorter), each a 4-byte
// big-endian length and then its rows compressed (qCompress).
QByteArray PackCoverBands(const QImage& picture);

// The compressed bands of `stored`, a picture of `size`; empty when it does not hold exactly that.
std::vector<QByteArray> CoverBandsOf(const QByteArray& stored, QSize size);

// Paints a band's rows of `width` pixels with their first row at `top`; false when the band does
// not unpack to whole rows.
bool PaintCoverBand(QPainter& painter, int top, const QByteArray& band, int width);

}  // namespace artwork
