// Where an upload stands, and the status line that says so.
#pragma once

#include <string_view>

namespace qf40::protocol {

enum class UploadStatus {
  Connecting,    // handshake sent, waiting for the panel
  Loading,       // identity accepted, slots going out
  Succeeded,     // all 64 slots acknowledged
  NoResponse,    // the panel stayed silent (or went away)
  VersionError,  // the panel is not the one we know
  Failed,        // a slot was refused twice
  Stopped,       // the user closed the dialog; the transfer stopped after a whole frame
};

bool IsEnd(UploadStatus status);

// The status line, UTF-8.
std::string_view StatusText(UploadStatus status);

// The end of an upload whose port lost its device; the device's path follows ": ".
inline constexpr std::string_view kDeviceLostText = "連接埠已中斷";

inline constexpr std::string_view kNoResponseText =
    "介面設備無回應，請依下列步驟檢查...\n"
    "1. 確認設備電源啟動進入載入狀態動作是否正確\n"
    "2. 確認設備與電腦之連結線是否正確\n"
    "3. 確認連接埠設定是否正確\n"
    "4. 動作確定無誤請重新執行載入動作\n"
    "5. 以上動作皆無效請聯絡廠商處理";

}  // namespace qf40::protocol
