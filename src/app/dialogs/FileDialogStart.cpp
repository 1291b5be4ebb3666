// The folder the open and save dialogs start in.
#include "app/dialogs/FileDialogStart.h"

#include <QDir>
#include <QFileInfo>

namespace app {

QString DialogStart(const QString& name, const QString& lastFolder) {
  if (QFileInfo(name).isAbsolute() || name.contains(QLatin1Char('/'))) return name;
  if (lastFolder.isEmpty() || !QFileInfo(lastFolder).isDir()) return name;
  return QDir(lastFolder).filePath(name);
}

QString FolderOf(const QString& file) {
  return QFileInfo(file).absolutePath();
}

}  // namespace app
