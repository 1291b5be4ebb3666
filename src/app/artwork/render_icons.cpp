// Build step: writes the emblem as the desktop icon in the usual hicolor sizes,
// <folder>/hicolor/<n>x<n>/apps/qf40-editor.png.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "app/artwork/Artwork.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s FOLDER\n", argc > 0 ? argv[0] : "qf40-render-icons");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString folder = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
    const QString file = folder + QStringLiteral("/qf40-editor.png");
    if (!QDir().mkpath(folder) || !artwork::AppEmblem(size).save(file, "PNG")) {
      std::fprintf(stderr, "qf40-render-icons: cannot write %s\n", qPrintable(file));
      return 1;
    }
  }
  return 0;
}
