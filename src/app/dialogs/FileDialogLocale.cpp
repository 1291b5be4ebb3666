// The file dialogs' dates and sizes written in the window's language.
#include "app/dialogs/FileDialogLocale.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

namespace app {
namespace {

// The columns of QFileSystemModel.
enum Column { kName = 0, kSize = 1, kKind = 2, kDate = 3 };

QString KindOf(const QFileInfo& info) {
  if (info.isDir()) return QStringLiteral("資料夾");
  const QString suffix = info.suffix();
  if (suffix.compare(QStringLiteral("qfe"), Qt::CaseInsensitive) == 0) {
    return QStringLiteral("QFE 專案檔");
  }
  if (suffix.isEmpty()) return QStringLiteral("檔案");
  return QStringLiteral("%1 檔案").arg(suffix.toUpper());
}

}  // namespace

QLocale WindowLocale() {
  return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
}

// The locale's short date, then 上午 or 下午 and the time: its own short time format has a day
// period ("B") that Qt writes as a plain letter.
QString WindowDateTime(const QDateTime& when) {
  const QLocale locale = WindowLocale();
  return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
         locale.toString(when.time(), QStringLiteral("Ah:mm"));
}

QVariant WindowLocaleFileList::data(const QModelIndex& index, int role) const {
  const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
  const int column = index.column();
  if (files == nullptr || role != Qt::DisplayRole || column == kName) {
    return QIdentityProxyModel::data(index, role);
  }
  const QModelIndex source = mapToSource(index);
  const QFileInfo info = files->fileInfo(source);
  switch (column) {
    case kSize:
      return info.isDir() ? QString() : WindowLocale().formattedDataSize(info.size());
    case kKind:
      return KindOf(info);
    case kDate:
      return WindowDateTime(files->lastModified(source));
    default:
      return QIdentityProxyModel::data(index, role);
  }
}

void SpeakWindowLocale(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setLocale(WindowLocale());
  dialog.setProxyModel(new WindowLocaleFileList(&dialog));
  // Qt sizes these columns for English texts such as "10/29/81 02:02PM", and the name column so
  // wide that the dates lie beyond the dialog's edge: the names take the room the others leave.
  if (auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    list->header()->setSectionResizeMode(kName, QHeaderView::Stretch);
    for (int column : {kSize, kKind, kDate}) {
      list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
  }
}

}  // namespace app
