// The texts of the editor window's boxes, questions and cover, exactly as users know them.
#pragma once

#include <QString>

namespace app::text {

inline const QString kErrorTitle = QStringLiteral("錯誤");
inline const QString kQuestionTitle = QStringLiteral("訊息");
inline const QString kVersionTitle = QStringLiteral("版本資訊");

inline const QString kCountError = QStringLiteral("總位元組數錯誤，請輸入正確的數值");
inline const QString kClearQuestion = QStringLiteral("確定要清除按鍵資料?");
inline const QString kOverwriteQuestion = QStringLiteral("目標按鍵已有資料存在，是否覆蓋?");
inline const QString kSaveChangesQuestion = QStringLiteral("是否儲存變更?");
// %1 the file, %2 why it could not be written.
inline const QString kSaveFailed = QStringLiteral("無法儲存檔案 %1\n%2");

inline const QString kAdvancedOpened = QStringLiteral("進階檔已開啟");
inline const QString kFileOpened = QStringLiteral("檔案已開啟");
inline const QString kVersionError = QStringLiteral("版本錯誤，請檢查檔案版本。");

inline const QString kNewFileName = QStringLiteral("NU.qfe");

}  // namespace app::text
