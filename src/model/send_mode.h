// Sending-mode list item <-> record byte 5 code.
#pragma once

#include <cstdint>
#include <string>

namespace qf40 {

inline constexpr int kSendModeItemCount = 58;

// Item k (-1 for no selection) to its code: k up to 21, 5k - 84 from 22; -1 gives 0xFF.
std::uint8_t SendModeCode(int item);

// Code back to its item, or -1 when no item has that code.
int SendModeItem(std::uint8_t code);

// UTF-8 caption of item k: "DBCLICK", "一次碼", "5ms連續碼" ... "1000ms連續碼".
std::string SendModeCaption(int item);

}  // namespace qf40
