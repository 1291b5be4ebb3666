// Build step: writes the emblem as the desktop icon and the project file type's icon in the usual
// hicolor sizes, <folder>/hicolor/<n>x<n>/apps/qf40-editor.png and
// <folder>/hicolor/<n>x<n>/mimetypes/application-x-qf40-project.png.
#include <QDir>
#include <QImage>
#include <QString>
#include <cstdio>

#include "app/artwork/Artwork.h"

namespace {

// Creates the folder and any missing parents, then saves a PNG; if either step fails it prints the
// full path and returns false.
bool WriteIcon(const QString& folder, const QString& name, const QImage& icon) {
  const QString file = folder + QLatin1Char('/') + name;
  if (QDir().mkpath(folder) && icon.save(file, "PNG")) return true;
  std::fprintf(stderr, "qf40-render-icons: cannot write %s\n", qPrintable(file));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s FOLDER\n", argc > 0 ? argv[0] : "qf40-render-icons");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  // Each size gets both icons. For example, 48 writes <root>/hicolor/48x48/apps/qf40-editor.png
  // and <root>/hicolor/48x48/mimetypes/application-x-qf40-project.png.
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    // arg(root) fills %1, and arg(size) fills both %2 markers, so 48 gives "48x48".
    const QString sizeFolder = QStringLiteral("%1/hicolor/%2x%2").arg(root).arg(size);
    if (!WriteIcon(sizeFolder + QStringLiteral("/apps"), QStringLiteral("qf40-editor.png"),
                   artwork::AppEmblem(size)) ||
        !WriteIcon(sizeFolder + QStringLiteral("/mimetypes"),
                   QStringLiteral("application-x-qf40-project.png"),
                   artwork::ProjectDocumentIcon(size))) {
      // Stops at the first failed write with exit code 1. Icons already written stay on disk. Code
      // 2 is kept for a wrong argument count.
      return 1;
    }
  }
  return 0;
}
