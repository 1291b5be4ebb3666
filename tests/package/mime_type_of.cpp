// Prints the MIME type and its icon name for each file, as Qt's MIME database (the one KDE's file
// manager uses) finds them in the shared-mime-info database of XDG_DATA_DIRS.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  const QMimeDatabase database;
  for (int i = 1; i < argc; ++i) {
    const QMimeType type = database.mimeTypeForFile(QString::fromLocal8Bit(argv[i]));
    std::printf("%s %s\n", qPrintable(type.name()), qPrintable(type.iconName()));
  }
  return 0;
}
