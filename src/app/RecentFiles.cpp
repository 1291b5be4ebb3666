/*
 * Keeps the recent-file list and shows it as a menu. WithRecentFile puts a path at the front as a
 * clean absolute path, drops empty entries and any duplicate of it, and caps the list at
 * kRecentFileCount. FillRecentFilesMenu rebuilds a QMenu from such a list and numbers the entries;
 * each entry hands its path to the given callback.
 */
#include "app/RecentFiles.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace app {

// For example, files ["/p/a", "/p/b"] and path "/p/b" give ["/p/b", "/p/a"]: the new path comes
// first and its older copy is skipped.
QStringList WithRecentFile(const QStringList& files, const QString& path) {
  const QString wanted = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QStringList result{wanted};
  for (const QString& file : files) {
    if (result.size() == kRecentFileCount) break;
    if (!file.isEmpty() && QDir::cleanPath(file) != wanted) result.append(file);
  }
  return result;
}

void FillRecentFilesMenu(QMenu& menu, const QStringList& files,
                         const std::function<void(const QString&)>& open) {
  menu.clear();
  menu.setToolTipsVisible(true);
  if (files.isEmpty()) {
    menu.addAction(QStringLiteral("（無）"))->setEnabled(false);
    return;
  }
  int number = 0;
  for (const QString& file : files) {
    ++number;
    // A file name's "&" is doubled so Qt shows it instead of taking it as a shortcut mark; "&<n>"
    // makes the number the mnemonic.
    QAction* item = menu.addAction(QStringLiteral("&%1 %2").arg(number).arg(
        QString(file).replace(QLatin1Char('&'), QStringLiteral("&&"))));
    item->setObjectName(QStringLiteral("RecentFile%1").arg(number));
    if (!QFileInfo(file).isFile()) {
      item->setEnabled(false);
      item->setToolTip(QStringLiteral("找不到檔案"));
      continue;
    }
    // The lambda copies both the callback and the path, so the caller's list need not outlive the
    // menu.
    QObject::connect(item, &QAction::triggered, &menu, [open, file] { open(file); });
  }
}

}  // namespace app
