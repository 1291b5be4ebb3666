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

// ---- end of the dialogs' names ----

}  // namespace app::object_names
