// The key sheet from the window: "匯出按鍵表 (PDF)..." writes the sheet of what is stored, with
// no question about unsaved work; "列印..." (Ctrl+P) opens the print preview. Both sit under
// "檔案" before "結束", beside the described items.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QTimer>

#include "app/EditorFixture.h"
#include "app/EventsWaiting.h"
#include "app/ProjectFolder.h"

namespace test {
namespace {

// SheetText runs pdftotext with -raw, which keeps text in content-stream order so one key's row
// stays on one line, and "-" sends the text to stdout; it waits up to 30 s and decodes stdout as
// UTF-8, so a missing tool or a timeout gives empty or partial text and the contains checks then
// fail.
QString SheetText(const QString& pdf) {
  QProcess pdftotext;
  pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
  pdftotext.waitForFinished(30000);
  return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

class KeySheetItemsTest : public EditorTest {
 protected:
  // The folder these tests write into; Path builds a file name inside it.
  ProjectFolder folder_;
};

TEST_F(KeySheetItemsTest, ItemsSitUnderFileBeforeExit) {
  QMenu* file = Control<QMenu>(QStringLiteral("File1"));
  const QList<QAction*> items = file->actions();
  // Looks a menu action up by object name and returns its index in actions(), or -1 when no action
  // has that name; separators are actions too, so they count in the indexes.
  auto at = [&](const char* name) {
    for (qsizetype i = 0; i < items.size(); ++i)
      if (items[i]->objectName() == QLatin1String(name)) return i;
    return qsizetype{-1};
  };
  EXPECT_EQ(at("N6"), 1);  // the described items keep their places
  EXPECT_EQ(at("N7"), 2);
  EXPECT_LT(at("RecentFilesMenuItem"), at("ExportSheetItem"));
  // The two sheet items must be adjacent, with export first.
  EXPECT_EQ(at("ExportSheetItem") + 1, at("PrintSheetItem"));
  EXPECT_LT(at("PrintSheetItem"), at("ExitItem"));
  EXPECT_EQ(Item("ExportSheetItem")->text(), QStringLiteral("匯出按鍵表 (PDF)..."));
  EXPECT_EQ(Item("PrintSheetItem")->text(), QStringLiteral("列印..."));
  EXPECT_EQ(Item("PrintSheetItem")->shortcut(), QKeySequence(QKeySequence::Print));
}

TEST_F(KeySheetItemsTest, ExportWritesWhatIsStoredAndSaysItIsUnsaved) {
  NewProject(5);
  ClickName(0);
  // Cell 0 is the key's TX byte count, so 03 covers exactly the three bytes 41 42 43 that follow.
  DataCell(0)->setText(QStringLiteral("03"));
  DataCell(1)->setText(QStringLiteral("41"));
  DataCell(2)->setText(QStringLiteral("42"));
  DataCell(3)->setText(QStringLiteral("43"));
  Store();
  // Typed and not stored: not on the sheet, and no question about it.
  DataCell(4)->setText(QStringLiteral("44"));
  ASSERT_TRUE(session().Changed());

  const QString pdf = folder_.Path(QStringLiteral("sheet.pdf"));
  dialogs.ChooseSave(pdf);
  Trigger("ExportSheetItem");
  // Exactly one dialog call means that no question about unsaved changes came before the file
  // chooser.
  ASSERT_EQ(dialogs.calls().size(), 1u) << "only the file dialog";
  EXPECT_TRUE(dialogs.calls().front().initial.endsWith(QStringLiteral(".pdf")));
  const QString text = SheetText(pdf);
  // The row reads key number 1, the name "OK" and the stored bytes, and ends after 43 because the
  // unstored 44 is not part of it.
  EXPECT_TRUE(text.contains(QStringLiteral("1 OK 41 42 43\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("面板 M305 3 x 4")));
  EXPECT_TRUE(text.contains(QStringLiteral("未儲存的變更")));
  EXPECT_TRUE(session().Changed()) << "exporting the sheet is no save";
}

TEST_F(KeySheetItemsTest, CellsTypedButNotStoredAreNamedOnTheSheetOfASavedProject) {
  NewProject(5);
  dialogs.ChooseSave(folder_.Path(QStringLiteral("p.qfe")));
  // With a save path queued, N7 writes p.qfe and clears Changed, so only the pending typed cell
  // can make the sheet say there are unsaved changes.
  Trigger("N7");
  ASSERT_FALSE(session().Changed());
  ClickName(0);
  ClickCell(1);
  Type(QStringLiteral("44"));
  ASSERT_TRUE(session().KeyEditPending());

  const QString pdf = folder_.Path(QStringLiteral("sheet.pdf"));
  dialogs.ChooseSave(pdf);
  Trigger("ExportSheetItem");
  EXPECT_TRUE(SheetText(pdf).contains(QStringLiteral("未儲存的變更")));
}

TEST_F(KeySheetItemsTest, CancelledExportWritesNothing) {
  NewProject(0);
  dialogs.ChooseSave(std::nullopt);
  Trigger("ExportSheetItem");
  // The parent directory of Path("x") is the test folder, so an empty directory means no file was
  // written.
  EXPECT_TRUE(QDir(QFileInfo(folder_.Path(QStringLiteral("x"))).path()).isEmpty());
}

TEST_F(KeySheetItemsTest, PrintOpensThePreview) {
  NewProject(0);
  QString shown;
  // The zero-delay timer fires inside the preview's modal event loop, records the dialog's name
  // and rejects it so Trigger returns; if no preview appears, shown stays empty.
  QTimer::singleShot(0, [&shown] {
    if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
      shown = preview->objectName();
      preview->reject();
    }
  });
  Trigger("PrintSheetItem");
  EXPECT_EQ(shown, QStringLiteral("SheetPrintPreview"));
}

}  // namespace
}  // namespace test
