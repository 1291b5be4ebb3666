// Build step: draws the start-up cover at one size into a PNG file, so that the window shows the
// painter's picture at start without loading the picture's fonts or drawing it.
#include <QGuiApplication>
#include <QSize>
#include <QString>
#include <cstdio>
#include <cstdlib>

#include "app/artwork/Artwork.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "Usage: %s FILE WIDTH HEIGHT\n", argc > 0 ? argv[0] : "qf40-render-cover");
    return 2;
  }
  // The cover's texts need the font database, which needs an application but no screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QSize size(std::atoi(argv[2]), std::atoi(argv[3]));
  const QString file = QString::fromLocal8Bit(argv[1]);
  if (size.isEmpty() || !artwork::CoverPicture(size).save(file, "PNG")) {
    std::fprintf(stderr, "qf40-render-cover: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
