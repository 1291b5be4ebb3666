// The recent-files list: newest first, no duplicates, eight at most.
#include "app/desktop/RecentFiles.h"

#include <sys/stat.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include "app/desktop/FileNames.h"

namespace app {

// The new path is made absolute and cleaned before it goes first. For example, "./x/../b.qfe" run
// in /work becomes /work/b.qfe. Earlier entries follow in order.
QStringList WithRecentFile(const QStringList& files, const QString& path) {
  const QString wanted = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QStringList result{wanted};
  for (const QString& file : files) {
    // Checked before each append, so the list never holds more than kRecentFileCount entries.
    if (result.size() == kRecentFileCount) break;
    // Empty entries are dropped. Old entries are only cleaned, not made absolute, before they are
    // compared with the new path.
    if (!file.isEmpty() && QDir::cleanPath(file) != wanted) result.append(file);
  }
  return result;
}

void FillRecentFilesMenu(QMenu& menu, const QStringList& files,
                         const std::function<void(const QString&)>& open) {
  // Earlier items are removed before the menu is refilled, so repeated calls do not pile up
  // entries.
  menu.clear();
  menu.setToolTipsVisible(true);
  if (files.isEmpty()) {
    menu.addAction(QStringLiteral("（無）"))->setEnabled(false);
    return;
  }
  // A long path is shortened in its middle, so the menu never outgrows the screen; the tool tip
  // holds it whole.
  const int widest = menu.fontMetrics().averageCharWidth() * kRecentFileShownCharacters;
  int number = 0;
  for (const QString& file : files) {
    ++number;
    const QString shown = menu.fontMetrics().elidedText(file, Qt::ElideMiddle, widest);
    // "&1" to "&8" make the number the item's keyboard accelerator. Each '&' in the path is
    // doubled so it shows as a literal ampersand.
    QAction* item = menu.addAction(QStringLiteral("&%1 %2").arg(number).arg(
        QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&"))));
    item->setObjectName(QStringLiteral("RecentFile%1").arg(number));
    struct stat info {};
    // stat runs on the name's own bytes, so names that are not UTF-8 are still found. Anything
    // that is missing or is not a regular file, such as a folder, is greyed and never connected.
    if (::stat(FileNameBytes(file).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
      item->setEnabled(false);
      item->setToolTip(QStringLiteral("找不到檔案：%1").arg(file));
      continue;
    }
    item->setToolTip(file);
    // The lambda holds its own copies of `open` and the path. The menu is the context, so the
    // connection goes away with the menu.
    QObject::connect(item, &QAction::triggered, &menu, [open, file] { open(file); });
  }
}

}  // namespace app
