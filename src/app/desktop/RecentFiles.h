// The "最近開啟的檔案" list: the last eight projects opened or saved, newest first.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QMenu;

namespace app {

inline constexpr int kRecentFileCount = 8;
// About this many characters of a path show in the menu; the rest is elided in the middle.
inline constexpr int kRecentFileShownCharacters = 70;

// `files` with `path` moved (or added) to the front, each file once, at most eight.
QStringList WithRecentFile(const QStringList& files, const QString& path);

// Fills `menu` with one item per file; a file that is gone stays listed, greyed, so the user
// sees why it cannot be opened. `open` runs with the chosen path.
void FillRecentFilesMenu(QMenu& menu, const QStringList& files,
                         const std::function<void(const QString&)>& open);

}  // namespace app
