// The words printed on the key sheet, in one place.
#pragma once

#include <QString>

namespace sheet::text {

// The title on page 1, and with the file name also the running title on later pages and the PDF
// title.
inline const QString kTitle = QStringLiteral("按鍵表");
inline const QString kFile = QStringLiteral("檔案");
// Used for the file line and the running title when no file name is given.
inline const QString kUnnamed = QStringLiteral("(未命名)");
inline const QString kPanel = QStringLiteral("面板");
inline const QString kNoLayout = QStringLiteral("(無法辨識的按鍵配置)");
inline const QString kTransmission = QStringLiteral("傳輸設定");
inline const QString kGlobalValues = QStringLiteral("全域值");
inline const QString kMade = QStringLiteral("製作日期");
inline const QString kVersion = QStringLiteral("程式版本");
// Painted in red below the header lines on a sheet made with unsaved changes.
inline const QString kUnsaved =
    QStringLiteral("未儲存的變更：此表為目前編輯中的內容，與檔案不同。");
inline const QString kUnused = QStringLiteral("未使用");
inline const QString kNoKeysInUse = QStringLiteral("(沒有使用中的按鍵)");
inline const QString kLink = QStringLiteral("連結");
inline const QString kTime = QStringLiteral("時間");
inline const QString kRxUp = QStringLiteral("RX / UP");
// RelayText and SendModeText fill in the raw code.
inline const QString kUnknownValue = QStringLiteral("(%1)");  // a code no list item has

// Column headings of the key table.
inline const QString kColumnKey = QStringLiteral("按鍵");
inline const QString kColumnName = QStringLiteral("名稱");
inline const QString kColumnTx = QStringLiteral("TX 資料");
inline const QString kColumnReply = QStringLiteral("回應 (RX)");
inline const QString kColumnRelay = QStringLiteral("繼電器設定");
inline const QString kColumnSendMode = QStringLiteral("發射方式");
inline const QString kColumnSchedule = QStringLiteral("排程設定");
inline const QString kColumnDelay = QStringLiteral("延遲執行");
inline const QString kColumnLine = QStringLiteral("按鍵傳輸設定");

// "第 N 頁，共 M 頁"
inline QString PageNumber(int page, int pages) {
  // page counts from 1; PaintPage passes its zero-based index plus one.
  return QStringLiteral("第 %1 頁，共 %2 頁").arg(page).arg(pages);
}

}  // namespace sheet::text
