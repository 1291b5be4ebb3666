// The key sheet from the window: "匯出按鍵表 (PDF)..." and "列印..." under "檔案", beside the
// described items. The sheet shows what is stored, so no question about unsaved work is asked.
#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <span>

#include "app/desktop/EditorSettings.h"
#include "app/desktop/FileNames.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/FileDialogStart.h"
#include "app/window/EditorWindow.h"
#include "model/file_replace.h"
#include "sheet/KeySheet.h"
#include "sheet/KeySheetPages.h"

namespace app {

namespace {

// %1 is the chosen path and %2 is the reason the write failed.
const QString kSheetNotWritten =
    QStringLiteral("無法寫入按鍵表 %1：%2\n請選擇其他資料夾或檔名後再試一次。");
const QString kSheetWritten = QStringLiteral("按鍵表已寫入 %1");
const QString kSheetErrorTitle = QStringLiteral("錯誤");

}  // namespace

sheet::KeySheet EditorWindow::StoredKeySheet() const {
  sheet::SheetOptions options;
  // Only the file-name part of the project's path is printed. The date is today's, and the paper
  // follows the system locale.
  options.fileName =
      QFileInfo(app::FileNameFromBytes(QByteArray::fromStdString(session_.FileName()))).fileName();
  options.made = QDate::currentDate();
  // Cells typed but not stored are not on the sheet either: the notice covers them too.
  options.unsavedChanges = session_.Changed() || session_.KeyEditPending();
  options.paper = sheet::PaperForLocale(QLocale());
  // The sheet takes keys from the session's document, but transmission settings and values from
  // the controls as shown.
  return sheet::MakeKeySheet(session_.Document(), ShownSettings(), options);
}

void EditorWindow::ExportKeySheet() {
  const QString projectName =
      app::FileNameFromBytes(QByteArray::fromStdString(session_.FileName()));
  // completeBaseName drops only the last suffix, so a project named panel.v2.qf proposes
  // panel.v2.pdf.
  const QString proposal = QFileInfo(projectName).completeBaseName() + QStringLiteral(".pdf");
  const std::optional<QString> chosen =
      dialogs_.SavePdfFileName(this, app::DialogStart(proposal, settings_.LastFolder()));
  if (!chosen) return;
  // The wait cursor covers building and writing the PDF, and it is restored before any message box
  // opens.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QByteArray pdf = sheet::KeySheetPdf(StoredKeySheet());
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(pdf.constData()),
                               static_cast<std::size_t>(pdf.size()));
  const auto failure = qf40::SaveFileReplacing(app::FileNameBytes(*chosen).toStdString(), bytes);
  QApplication::restoreOverrideCursor();
  if (failure) {
    dialogs_.Message(this, kSheetErrorTitle,
                     kSheetNotWritten.arg(*chosen, QString::fromStdString(*failure)),
                     Dialogs::Icon::Error);
    return;
  }
  // The success note stays on the status line for 5000 ms.
  statusBar()->showMessage(kSheetWritten.arg(*chosen), 5000);
}

void EditorWindow::PrintKeySheet() {
  // The sheet is built once, before the preview. The paint lambda captures it by reference, which
  // holds because exec blocks until the preview closes within this function.
  const sheet::KeySheet keySheet = StoredKeySheet();
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(sheet::PageSizeOf(keySheet.paper));
  printer.setFullPage(true);
  QPrintPreviewDialog preview(&printer, this);
  preview.setObjectName(QStringLiteral("SheetPrintPreview"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&keySheet](QPrinter* target) {
    // Full page is set again on each target the preview paints, matching the setting on the
    // printer.
    target->setFullPage(true);
    sheet::PaintKeySheet(*target, keySheet);
  });
  preview.exec();
}

}  // namespace app
