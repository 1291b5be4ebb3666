// Captions of the editor's fixed lists, UTF-8, shared by the window and the command-line tool.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace qf40 {

inline constexpr std::array<const char*, 9> kBaudItems = {"1200", "1800",  "2400",  "4800", "7200",
                                                          "9600", "14400", "19200", "38400"};
inline constexpr std::array<const char*, 3> kParityItems = {"無 (None)", "奇數 (Odd)",
                                                            "偶數 (Even)"};
inline constexpr std::array<const char*, 2> kDataBitItems = {"8 bits", "7 bits"};
inline constexpr std::array<const char*, 2> kStopBitItems = {"2 bits", "1 bit"};
inline constexpr std::array<const char*, 9> kRelayItems = {
    "無",           "一 ON",        "一 OFF",    "二 ON",     "二 OFF",
    "一 ON 二 OFF", "一 OFF 二 ON", "連動式 ON", "連動式 OFF"};

inline constexpr int kReadStepItemCount = 256;  // "0" .. "255"

// Start-up selections of the lists.
inline constexpr int kStartBaudItem = 5;      // "9600", also the hidden port baud list
inline constexpr int kStartDataBitsItem = 0;  // "8 bits"
inline constexpr int kStartParityItem = -1;   // text "無 (None)" but nothing selected
inline constexpr int kStartStopBitsItem = 1;  // "1 bit"
inline constexpr int kStartRelayItem = 0;
inline constexpr int kStartSendModeItem = 1;  // "一次碼"

}  // namespace qf40
