// The Qt object names of the window's controls, menus and dialogs, each with what it is: tests and
// outside automation find controls by these names, so they never change.
#pragma once

#include <QLatin1StringView>
#include <QString>

namespace app::object_names {

// ---- The editor window: client area, menus and items (kept by the window's parts) ----

// The menu bar and its menus.
inline constexpr QLatin1StringView kMenuBar{"MainMenu1"};
inline constexpr QLatin1StringView kFileMenu{"File1"};         // "檔案(&F)"
inline constexpr QLatin1StringView kNewProjectMenu{"New1"};    // "開新檔案(&N)": the layouts
inline constexpr QLatin1StringView kOpenItem{"N6"};            // "開啟舊檔(&O)"
inline constexpr QLatin1StringView kSaveItem{"N7"};            // "儲存檔案(&S)"
inline constexpr QLatin1StringView kSaveAsItem{"SaveAsItem"};  // "另存新檔..."
inline constexpr QLatin1StringView kRecentFilesMenu{"RecentFilesMenu"};
inline constexpr QLatin1StringView kExitItem{"ExitItem"};    // "結束"
inline constexpr QLatin1StringView kEditMenu{"EditMenu"};    // "編輯", beside the described menus
inline constexpr QLatin1StringView kSettingsMenu{"Setup1"};  // "設定(&S)"
inline constexpr QLatin1StringView kPortMenuItem{"COM1"};    // "&COM": opens the port pop-up
inline constexpr QLatin1StringView kConvertMenu{"Convert1"};  // "轉換為...(&T)": the layouts
inline constexpr QLatin1StringView kUploadItem{"N3"};         // "載入(&L)"
inline constexpr QLatin1StringView kTestItem{"N9"};           // "Test", service view only
inline constexpr QLatin1StringView kModeMenu{"N10"};          // "模式", service view only
inline constexpr QLatin1StringView kHexModeItem{"N161"};
inline constexpr QLatin1StringView kAsciiModeItem{"ASCII1"};
inline constexpr QLatin1StringView kKeyboardItem{"N11"};  // the on-screen keyboard
inline constexpr QLatin1StringView kVersionItem{"V1"};    // "版本(&V)"

// Beside the described menus: the items of the desktop habits, and shortcuts without an item.
inline constexpr QLatin1StringView kUndoItem{"UndoItem"};
inline constexpr QLatin1StringView kRedoItem{"RedoItem"};
inline constexpr QLatin1StringView kNextKeyItem{"NextKeyItem"};
inline constexpr QLatin1StringView kPreviousKeyItem{"PreviousKeyItem"};
inline constexpr QLatin1StringView kRenameKeyItem{"RenameKeyItem"};
inline constexpr QLatin1StringView kCopyKeyItem{"CopyKeyItem"};
inline constexpr QLatin1StringView kPasteKeyItem{"PasteKeyItem"};
inline constexpr QLatin1StringView kClearKeyItem{"ClearKeyItem"};
inline constexpr QLatin1StringView kExportSheetItem{"ExportSheetItem"};  // "匯出按鍵表 (PDF)..."
inline constexpr QLatin1StringView kPrintSheetItem{"PrintSheetItem"};    // "列印..."
inline constexpr QLatin1StringView kNewLastLayoutShortcut{"NewLastLayoutItem"};  // Ctrl+N
inline constexpr QLatin1StringView kStoreKeyShortcut{"StoreKeyShortcut"};        // Ctrl+Enter

// The key pop-up (right press on a key) and the port pop-up ("&COM").
inline constexpr QLatin1StringView kKeyPopup{"PopupMenu1"};
inline constexpr QLatin1StringView kClearKeyPopupItem{"N4"};    // "清除資料"
inline constexpr QLatin1StringView kKeyLineSettingsItem{"N8"};  // "改變鮑率", service view only
inline constexpr QLatin1StringView kRenamePopupItem{"N12"};     // "改變名稱"
inline constexpr QLatin1StringView kCopyPopupItem{"N15"};       // "複製"
inline constexpr QLatin1StringView kPastePopupItem{"N16"};      // "貼上"
inline constexpr QLatin1StringView kPortPopup{"PopupMenu2"};
inline constexpr QLatin1StringView kClosePortItem{"N14"};         // "Close"
inline constexpr QLatin1StringView kOtherPortItem{"OtherPort1"};  // "其他連接埠..."

// The client area. Numbered controls are named "<pattern><n>": Edit1..Edit185 (cells and
// boxes), ComboBox1..ComboBox8, CheckBox1..CheckBox5, Button1..Button3, KeypadPicture0..13.
inline constexpr QLatin1StringView kClientArea{"ClientArea"};
inline constexpr QLatin1StringView kEditPrefix{"Edit"};
inline constexpr QLatin1StringView kComboBoxPrefix{"ComboBox"};
inline constexpr QLatin1StringView kCheckBoxPrefix{"CheckBox"};
inline constexpr QLatin1StringView kButtonPrefix{"Button"};
inline constexpr QLatin1StringView kKeypadPicturePrefix{"KeypadPicture"};
inline constexpr QLatin1StringView kLockTimeCaption{
    "LockTimeCaption"};                                        // shown in the service view
inline constexpr QLatin1StringView kCoverPanel{"CoverPanel"};  // hides the keys before a layout
inline constexpr QLatin1StringView kCoverText{"Label64"};      // the cover's message
inline constexpr QLatin1StringView kRepeatTimer{"Timer1"};     // repeats "發" while held

// The status line.
inline constexpr QLatin1StringView kStatusLine{"StatusLine"};
inline constexpr QLatin1StringView kPortStatus{"PortStatus"};  // which device is open, or why none
inline constexpr QLatin1StringView kNoteStatus{"NoteStatus"};  // what start-up noticed

// "<prefix><number>", the name of a numbered control.
inline QString Numbered(QLatin1StringView prefix, int number) {
  return QString(prefix) + QString::number(number);
}

// ---- end of the editor window's names ----
//
// The dialogs' own controls follow. They are kept apart from the window's names so that a change
// to one group never touches the other.
//
// ---- The dialogs ----

// The upload dialog: status line, slot count, the OK button after the end, and its two ticks
// (the first starts the upload, the second follows it).
namespace upload {
inline constexpr QLatin1StringView kDialog{"Form5"};
inline constexpr QLatin1StringView kStatusLine{"Label1"};
inline constexpr QLatin1StringView kSlotCount{"ProgressBar1"};
inline constexpr QLatin1StringView kOkButton{"Button1"};
inline constexpr QLatin1StringView kStartTimer{"Timer2"};
inline constexpr QLatin1StringView kPollTimer{"Timer3"};
}  // namespace upload

// The test dialog: baud and key boxes, received bytes, the reply sent, and its two buttons.
namespace test {
inline constexpr QLatin1StringView kDialog{"Form3"};
inline constexpr QLatin1StringView kBaudCaption{"Label2"};
inline constexpr QLatin1StringView kBaudBox{"Edit2"};
inline constexpr QLatin1StringView kKeyCaption{"Label1"};
inline constexpr QLatin1StringView kKeyBox{"Edit1"};
inline constexpr QLatin1StringView kReceivedCaption{"Label5"};
inline constexpr QLatin1StringView kReceived{"RichEdit1"};
inline constexpr QLatin1StringView kReplyCaption{"Label6"};
inline constexpr QLatin1StringView kReply{"Edit9"};
inline constexpr QLatin1StringView kChangeBaudButton{"Button2"};
inline constexpr QLatin1StringView kClearButton{"Button1"};
}  // namespace test

// The two line-settings dialogs (the key's and the port's) and the rows they share: the lists
// are "ComboBox1".."ComboBox4" (baud, parity, data bits, stop bits) captioned by
// "Label1".."Label4".
namespace line_settings {
inline constexpr QLatin1StringView kKeyDialog{"Form2"};
inline constexpr QLatin1StringView kPortDialog{"Form6"};
inline constexpr QLatin1StringView kListPrefix{"ComboBox"};
inline constexpr QLatin1StringView kCaptionPrefix{"Label"};
inline constexpr QLatin1StringView kStoreButton{"Button1"};
inline constexpr QLatin1StringView kCancelButton{"Button2"};
}  // namespace line_settings

// The on-screen keyboard: the layer toggle and the two keyboard pictures (lower, upper layer).
namespace keyboard {
inline constexpr QLatin1StringView kWindow{"Form4"};
inline constexpr QLatin1StringView kLayerToggle{"Image1"};
inline constexpr QLatin1StringView kLowerLayer{"Image2"};
inline constexpr QLatin1StringView kUpperLayer{"Image3"};
}  // namespace keyboard

// The account dialog: account and password, its buttons, and the controls without a function
// ("Memo1", "Button3".."Button5", "Edit3".."Edit12").
namespace account {
inline constexpr QLatin1StringView kDialog{"Form7"};
inline constexpr QLatin1StringView kAccountCaption{"Label1"};
inline constexpr QLatin1StringView kAccount{"Edit1"};
inline constexpr QLatin1StringView kPasswordCaption{"Label2"};
inline constexpr QLatin1StringView kPassword{"Edit2"};
inline constexpr QLatin1StringView kOkButton{"Button1"};
inline constexpr QLatin1StringView kClearButton{"Button2"};
inline constexpr QLatin1StringView kMemo{"Memo1"};
inline constexpr QLatin1StringView kButtonPrefix{"Button"};
inline constexpr QLatin1StringView kEditPrefix{"Edit"};
}  // namespace account

// The dialog that chooses a port not on the menu.
namespace other_port {
inline constexpr QLatin1StringView kDialog{"OtherPortDialog"};
inline constexpr QLatin1StringView kDeviceList{"PortList"};
inline constexpr QLatin1StringView kEmptyNote{"EmptyNote"};
inline constexpr QLatin1StringView kPath{"PortPath"};
inline constexpr QLatin1StringView kOpenButton{"OpenButton"};
inline constexpr QLatin1StringView kCancelButton{"CancelButton"};
}  // namespace other_port

// The yes/no question box of the Dialogs seam.
inline constexpr QLatin1StringView kQuestionBox{"YesNoQuestion"};

// ---- end of the dialogs' names ----

}  // namespace app::object_names
