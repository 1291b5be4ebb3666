// The texts of the editor's boxes, questions and cover, exactly as users know them.
#pragma once

#include <QString>

namespace app::text {

inline const QString kErrorTitle = QStringLiteral("錯誤");
inline const QString kQuestionTitle = QStringLiteral("訊息");
inline const QString kVersionTitle = QStringLiteral("版本資訊");
// The key's line-settings dialog stored without a baud.
inline const QString kLineSettingsErrorTitle = QStringLiteral("Error");
inline const QString kChooseBaud = QStringLiteral("请选择鲍率");

inline const QString kCountError = QStringLiteral("總位元組數錯誤，請輸入正確的數值");
inline const QString kClearQuestion = QStringLiteral("確定要清除按鍵資料?");
inline const QString kOverwriteQuestion = QStringLiteral("目標按鍵已有資料存在，是否覆蓋?");
inline const QString kSaveChangesQuestion = QStringLiteral("是否儲存變更?");
// %1 the key number: its cells were typed into and not stored.
inline const QString kKeyEditQuestion = QStringLiteral("是否儲存按鍵 %1 的變更?");
// %1 the file, %2 why it could not be written.
inline const QString kSaveFailed = QStringLiteral("無法儲存檔案 %1\n%2");
// Added when the project's own file could not be replaced.
inline const QString kSaveElsewhereHint = QStringLiteral("請用「另存新檔...」存到其他位置。");
// A save before any layout was chosen: nothing that a panel could use.
inline const QString kNoLayoutToSave =
    QStringLiteral("尚未選擇按鍵版面，沒有可儲存的專案。\n請先從「開新檔案」選擇版面。");
// Before a save in place: %1 the file. Its buttons: overwrite, save elsewhere, cancel.
inline const QString kChangedOnDiskQuestion =
    QStringLiteral("檔案 %1 在開啟後已被其他程式修改。\n要覆寫它，還是另存新檔？");
inline const QString kReadOnlyFile = QStringLiteral("檔案 %1 是唯讀的，無法覆寫。");
inline const QString kOverwriteButton = QStringLiteral("覆寫");
inline const QString kSaveAsButton = QStringLiteral("另存新檔...");

// The file menu's items beside the described ones.
inline const QString kSaveAsItem = QStringLiteral("另存新檔...(&A)");
inline const QString kRecentFilesMenu = QStringLiteral("最近開啟的檔案(&R)");
inline const QString kExitItem = QStringLiteral("結束(&X)");
// A drop that holds no project file; %1 what was dropped.
inline const QString kDropNotAProject = QStringLiteral("「%1」不是 .qfe 專案檔，無法開啟。");
inline const QString kDropFolder = QStringLiteral("「%1」是資料夾。請拖放 .qfe 專案檔。");
inline const QString kDropNotLocal =
    QStringLiteral("「%1」不在這台電腦上。請拖放本機的 .qfe 專案檔。");
// After a conversion: %1 the key numbers, %2 the model, %3 the layout's caption.
inline const QString kKeysOutsideNote =
    QStringLiteral("按鍵 %1 不在 %2 %3 的版面內，資料仍保留在檔案中。");

inline const QString kAdvancedOpened = QStringLiteral("進階檔已開啟");
inline const QString kFileOpened = QStringLiteral("檔案已開啟");
inline const QString kNameCharacterNotBig5 =
    QStringLiteral("按鍵名稱含有面板無法顯示的字元「%1」(%2)，請改用其他字元。");
inline const QString kNameNotBig5 = QStringLiteral("按鍵名稱無法以 Big5 儲存，請改用其他字元。");
// %1 the bytes pasted, %2 the cells left in the row from the cell pasted into.
inline const QString kPasteTooLong = QStringLiteral(
    "要貼上 %1 個位元組，但這一列從此格起只剩 %2 "
    "格；沒有貼上任何資料。請少貼一些，或從前面的格子貼上。");
// The edit menu's items that walk the keys of the layout.
inline const QString kNextKey = QStringLiteral("下一個按鍵");
inline const QString kPreviousKey = QStringLiteral("上一個按鍵");
// The key pop-up's commands in the edit menu, and the store button's shortcut.
inline const QString kRenameKeyItem = QStringLiteral("改變按鍵名稱(&N)");
inline const QString kCopyKeyItem = QStringLiteral("複製按鍵(&C)");
inline const QString kPasteKeyItem = QStringLiteral("貼上按鍵(&P)");
inline const QString kClearKeyItem = QStringLiteral("清除按鍵資料(&D)");
inline const QString kStoreTip = QStringLiteral("儲存此鍵的設定 (Ctrl+Enter)");
inline const QString kVersionError = QStringLiteral("版本錯誤，請檢查檔案版本。");

// The edit menu, and what each undoable step is called in it.
inline const QString kEditMenu = QStringLiteral("編輯(&E)");
inline const QString kUndo = QStringLiteral("復原");
inline const QString kRedo = QStringLiteral("取消復原");
inline const QString kStoreStep = QStringLiteral("儲存按鍵 %1");
inline const QString kClearStep = QStringLiteral("清除按鍵 %1");
inline const QString kPasteStep = QStringLiteral("貼上按鍵 %1");
inline const QString kRenameStep = QStringLiteral("改變按鍵 %1 的名稱");
inline const QString kKeyLineSettingsStep = QStringLiteral("改變按鍵 %1 的鮑率");
inline const QString kLineSettingsStep = QStringLiteral("傳輸設定");
inline const QString kConvertStep = QStringLiteral("轉換為 %1 %2");
inline const QString kPanelHeaderStep = QStringLiteral("面板標頭");

// Crash recovery. %1 the file, %2 the time of the last change.
inline const QString kRecoveryQuestion =
    QStringLiteral("上次編輯的專案沒有正常結束。是否復原未儲存的變更?\n檔案:%1\n最後變更:%2");
inline const QString kRecoverButton = QStringLiteral("復原");
inline const QString kDiscardButton = QStringLiteral("捨棄");
inline const QString kLaterButton = QStringLiteral("稍後");
// %1 the time of the last change: a copy younger than a day is discarded only when confirmed.
inline const QString kDiscardRecentQuestion =
    QStringLiteral("這份復原副本是 %1 的變更，捨棄後無法找回。確定要捨棄?");
// %1 the copy set aside, %2 why it could not be read.
inline const QString kRecoveryCopySetAside = QStringLiteral("復原副本無法讀取，已保留於 %1(%2)");
// %1 why.
inline const QString kRecoveryUnavailable = QStringLiteral("無法使用復原資料夾:%1");
inline const QString kRecoveryNotRemoved = QStringLiteral("無法移除復原副本:%1");
inline const QString kRecoveryFailed = QStringLiteral("無法復原:%1");

}  // namespace app::text
