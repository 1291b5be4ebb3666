// The real open and save dialogs list files in the window's language, whatever the system's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QTimer>
#include <QTreeView>
#include <fstream>
#include <string>

#include "app/dialogs/Dialogs.h"
#include "support/temp_dir.h"

namespace {

using qf40::test_support::TempDir;

// The expected size and date texts are built with this locale, so they match only when the dialogs
// list files in Traditional Chinese as written in Taiwan.
const QLocale kTaiwan(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);

struct ListedFile {
  QStringList texts;  // name, size, kind, date as the list shows them
  // Stays true unless a column after the name is narrower than its text or ends past the list's
  // right edge; the name column itself is not checked.
  bool fits = true;   // every column as wide as its texts, and in view
  bool found = false;
};

// Runs `open` and, while its dialog is up, reads the row of `name` in the detailed list.
template <typename Open>
ListedFile ReadListing(const QString& name, Open open) {
  ListedFile listed;
  // The lookup has to run from a timer because open() blocks in the modal dialog's own event loop,
  // and each tick runs inside that loop.
  QTimer look;
  look.setInterval(20);
  int tries = 0;
  QObject::connect(&look, &QTimer::timeout, [&] {
    // Ticks before the dialog is up return early and do not count toward the try limit.
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialog->setViewMode(QFileDialog::Detail);
    auto* list = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    QAbstractItemModel* model = list == nullptr ? nullptr : list->model();
    const QModelIndex root = list == nullptr ? QModelIndex() : list->rootIndex();
    // The model may still be filling rows, so a tick that misses the name simply leaves the next
    // tick to look again.
    for (int row = 0; model != nullptr && row < model->rowCount(root); ++row) {
      if (model->index(row, 0, root).data().toString() != name) continue;
      for (int column = 0; column < 4; ++column) {
        const QString text = model->index(row, column, root).data().toString();
        listed.texts << text;
        const int needed = list->fontMetrics().horizontalAdvance(text);
        if (column > 0 && list->header()->sectionSize(column) < needed) listed.fits = false;
        // In view without scrolling sideways.
        const int right =
            list->header()->sectionViewportPosition(column) + list->header()->sectionSize(column);
        if (column > 0 && right > list->viewport()->width()) listed.fits = false;
      }
      listed.found = true;
    }
    // The limit is 500 ticks at 20 ms, about ten seconds with the dialog up; rejecting closes the
    // dialog so that open() can return.
    if (listed.found || ++tries > 500) {
      look.stop();
      dialog->reject();
    }
  });
  look.start();
  open();
  return listed;
}

TEST(FileDialogLocale, DatesSizesAndKindsAreTraditionalChineseInColumnsThatFit) {
  TempDir dir;
  { std::ofstream(dir.file("site.qfe"), std::ios::binary) << std::string(13800, '\0'); }
  const QString path = QString::fromStdString(dir.file("site.qfe"));
  const QFileInfo info(path);
  const QDateTime modified = info.lastModified();
  // For a file modified at 9:05 the date text ends in "上午9:05", and for 14:05 in "下午14:05", since
  // "h" has no AM/PM marker and so counts 0 to 23.
  const QString dayHalf =
      modified.time().hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
  const QStringList expected = {
      QStringLiteral("site.qfe"), kTaiwan.formattedDataSize(13800), QStringLiteral("QFE 專案檔"),
      kTaiwan.toString(modified.date(), QLocale::ShortFormat) + QLatin1Char(' ') + dayHalf +
          modified.time().toString(QStringLiteral("h:mm"))};

  app::QtDialogs dialogs;
  const ListedFile opened =
      ReadListing(info.fileName(), [&] { EXPECT_FALSE(dialogs.OpenFileName(nullptr, path)); });
  ASSERT_TRUE(opened.found) << "the open dialog never listed the file";
  EXPECT_EQ(opened.texts, expected);
  EXPECT_TRUE(opened.fits) << "a clipped column";

  const ListedFile saved =
      ReadListing(info.fileName(), [&] { EXPECT_FALSE(dialogs.SaveFileName(nullptr, path)); });
  ASSERT_TRUE(saved.found) << "the save dialog never listed the file";
  EXPECT_EQ(saved.texts, expected);
  EXPECT_TRUE(saved.fits) << "a clipped column";
}

}  // namespace
