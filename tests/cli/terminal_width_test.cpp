// Column widths that line up the many-panel progress and summary on a terminal.
#include <gtest/gtest.h>

#include "terminal_width.h"

namespace qf40::cli_test {
namespace {

TEST(TerminalWidth, WideCharactersTakeTwoColumnsAndMarksNone) {
  const std::pair<const char*, int> cases[] = {
      {"", 0},
      {"/dev/ttyUSB0", 12},
      {"鍵盤.qfe", 8},
      {"ｱｲ", 2},                // half-width katakana
      {"ＡＢ", 4},              // full-width Latin
      {"\xF0\xA0\x80\x80", 2},  // U+20000, beyond the first plane
      {"\xF0\x9F\x98\x80", 2},  // an emoji
      {"e\xCC\x81", 1},         // e and a combining acute accent
  };
  for (const auto& [text, width] : cases) {
    EXPECT_EQ(cli::TerminalWidth(QString::fromUtf8(text)), width) << text;
  }
}

}  // namespace
}  // namespace qf40::cli_test
