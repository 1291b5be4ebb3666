// Build step: draws the start-up cover at one size into a file of its pixels as 32-bit words
// 0xffRRGGBB in this machine's byte order, in bands of rows each compressed on its own, which the
// window unpacks band by band as it paints (window/CoverPicture.cpp).
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "app/artwork/Artwork.h"
#include "app/artwork/CoverBands.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: %s FILE WIDTH HEIGHT\n", argc > 0 ? argv[0] : "qf40-render-cover");
    return 2;
  }
  // The cover's texts need the font database, which needs an application but no screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QSize size(std::atoi(argv[2]), std::atoi(argv[3]));
  if (size.isEmpty()) {
    std::fprintf(stderr, "qf40-render-cover: no picture of %s x %s\n", argv[2], argv[3]);
    return 2;
  }
  // The cover is opaque: its background fills it.
  const QImage pixels = artwork::CoverPicture(size).toImage();
  const QByteArray bands = artwork::PackCoverBands(pixels);
  QFile file(QString::fromLocal8Bit(argv[1]));
  if (!file.open(QIODevice::WriteOnly) || file.write(bands) != bands.size() || !file.flush()) {
    std::fprintf(stderr, "qf40-render-cover: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
