/*
 * Tests the small codecs under the editor. It covers the line-settings byte and the typed line
 * settings, and the send-mode list's items, codes and captions. It also covers hexadecimal text
 * for cells, pastes and dumps, decimal number boxes, UTF-8 conversion and the key-code name table.
 * Each test pairs known inputs with their expected encodings, and most check both directions.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/hex_text.h"
#include "model/key_code_names.h"
#include "model/line_settings.h"
#include "model/send_mode.h"

namespace qf40 {
namespace {

struct LineSettingsCase {
  LineSettingsLists lists;
  std::uint8_t expected;
};

TEST(LineSettingsByte, EncodesTheFourLists) {
  // In every case but the last, the high nibble equals the baud item. The last shows that
  // unselected (-1) items subtract and borrow through the whole byte.
  const LineSettingsCase cases[] = {
      {{5, 0, 0, 1}, 0x58},   // 9600, none, 8 bits, 1 stop bit: the header templates' value
      {{5, -1, 0, 1}, 0x58},  // no parity selection counts as none
      {{7, 2, 1, 0}, 0x77},   // 19200, even, 7 bits, 2 stop bits
      {{3, 1, 1, 0}, 0x36},   // 4800, odd, 7 bits, 2 stop bits
      {{8, 0, 0, 1}, 0x88},   // 38400 sets bit 7 and never overflows
      {{7, 0, 0, 1}, 0x78},
      {{0, 0, -1, -1}, 0xF4},  // lists without a selection subtract (low 8 bits)
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeLineSettingsByte(c.lists), c.expected)
        << "baud " << c.lists.baud << " parity " << c.lists.parity;
  }
}

TEST(LineSettingsByte, DecodesBackToListItems) {
  // 0x77 decodes to the same four items that encode to it.
  auto d = DecodeLineSettingsByte(0x77);
  EXPECT_EQ(d.baud, 7);
  EXPECT_EQ(d.parity, 2);
  EXPECT_EQ(d.dataBits, 1);
  EXPECT_EQ(d.stopBits, 0);
  d = DecodeLineSettingsByte(0x58);
  EXPECT_EQ(d.baud, 5);
  EXPECT_EQ(d.parity, 0);
  EXPECT_EQ(d.stopBits, 1);
  // Code 1 is the header templates' position for this byte, and it decodes to no parity item, so
  // the parity list keeps its current selection.
  EXPECT_FALSE(DecodeLineSettingsByte(0x01).parity.has_value()) << "code 1 keeps the list";
  // 0x95 gives baud item 9, one past the last rate, so callers must range-check the item before
  // use.
  EXPECT_EQ(DecodeLineSettingsByte(0x95).baud, 9) << "out of the list's range";
}

TEST(SendMode, ItemsAndCodesMapBothWays) {
  // Items 0..21 share their codes, and later items skip codes (22 gives 26, 23 gives 31); no
  // selection (-1) is code 0xFF.
  const std::pair<int, int> itemToCode[] = {{0, 0},   {1, 1},   {2, 2},    {21, 21},
                                            {22, 26}, {23, 31}, {57, 201}, {-1, 0xFF}};
  for (auto [item, code] : itemToCode) EXPECT_EQ(SendModeCode(item), code) << "item " << item;
  for (int item = 0; item < kSendModeItemCount; ++item) {
    EXPECT_EQ(SendModeItem(SendModeCode(item)), item);
  }
  // Codes between the listed items map to no item (-1), as does 0xFF.
  for (int code : {22, 23, 24, 25, 27, 202, 206, 255}) {
    EXPECT_EQ(SendModeItem(static_cast<std::uint8_t>(code)), -1) << code;
  }
}

TEST(SendMode, CaptionsFollowThePeriods) {
  // Item 0 is the double-click mode and item 1 a single code. From item 2 on, each caption gives
  // the repeat period, from 5 ms at item 2 to 1000 ms at item 57.
  EXPECT_EQ(SendModeCaption(0), "DBCLICK");
  EXPECT_EQ(SendModeCaption(1), "一次碼");
  EXPECT_EQ(SendModeCaption(2), "5ms連續碼");
  EXPECT_EQ(SendModeCaption(21), "100ms連續碼");
  EXPECT_EQ(SendModeCaption(22), "125ms連續碼");
  EXPECT_EQ(SendModeCaption(57), "1000ms連續碼");
}

TEST(HexText, DigitValuesAndCounts) {
  // Only upper-case digits count: 'a', 'f' and any other character give -1.
  EXPECT_EQ(HexDigitValue(U'0'), 0);
  EXPECT_EQ(HexDigitValue(U'9'), 9);
  EXPECT_EQ(HexDigitValue(U'A'), 10);
  EXPECT_EQ(HexDigitValue(U'F'), 15);
  for (char32_t c : {U'a', U'f', U'G', U' ', U'鍵'}) EXPECT_EQ(HexDigitValue(c), -1);

  // A count reads at most two digits as first times 16 plus second, so "ABC" is 0xAB = 171 and
  // "G1" is -1 * 16 + 1 = -15; empty text counts as 0.
  const std::pair<std::u32string, int> counts[] = {
      {U"", 0}, {U"9", 9}, {U"2D", 45}, {U"2E", 46}, {U"G1", -15}, {U"ABC", 171}, {U"a", -1}};
  for (const auto& [text, n] : counts) EXPECT_EQ(CountFromText(text), n) << ToUtf8(text);
  EXPECT_EQ(ByteToHex(0x0A), U"0A");
  EXPECT_EQ(ByteToHex(0xFF), U"FF");
}

// What a paste of hexadecimal text into the data cells fills them with.
TEST(HexText, PastedBytesInEitherSpelling) {
  using ByteList = std::vector<std::uint8_t>;
  // Whitespace separates runs; each run splits into digit pairs, and a run of one digit is one
  // byte. An odd run longer than one, any non-digit or empty input yields no bytes at all.
  const std::pair<std::u32string, std::optional<ByteList>> cases[] = {
      {U"03 31 32 33", ByteList{0x03, 0x31, 0x32, 0x33}},
      {U"03313233", ByteList{0x03, 0x31, 0x32, 0x33}},
      {U"  0a\tFf\r\n", ByteList{0x0A, 0xFF}},
      {U"3 31", ByteList{0x03, 0x31}},  // one digit is one byte, as a typed cell "3"
      {U"0A0B 0C", ByteList{0x0A, 0x0B, 0x0C}},
      {U"7F", ByteList{0x7F}},
      {U"033", std::nullopt},  // three digits: no way to tell the bytes apart
      {U"03 3G", std::nullopt},
      {U"03,31", std::nullopt},
      {U"0x03", std::nullopt},
      {U"\uFF10\uFF13", std::nullopt},  // full-width digits are not hex digits
      {U"", std::nullopt},
      {U" \n ", std::nullopt},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(ParseHexBytes(text), bytes) << ToUtf8(text);
}

TEST(HexText, NumberBoxesReadDecimalWith255ForText) {
  // Decimal with an optional sign; anything else, an overflowing value included, reads as 255.
  const std::pair<std::u32string, std::int32_t> cases[] = {
      {U"0", 0},  {U"42", 42},   {U"300", 300},         {U"-1", -1}, {U"x", 255},
      {U"", 255}, {U"12a", 255}, {U"99999999999", 255}, {U"+7", 7},  {U"-", 255}};
  for (const auto& [text, value] : cases) EXPECT_EQ(NumberBoxInt(text), value) << ToUtf8(text);
  // NumberBoxValue keeps the low 8 bits of that integer: 300 gives 44, 256 gives 0 and -1 gives
  // 0xFF.
  EXPECT_EQ(NumberBoxValue(U"300"), 44);
  EXPECT_EQ(NumberBoxValue(U"256"), 0);
  EXPECT_EQ(NumberBoxValue(U"-1"), 0xFF);
  EXPECT_EQ(NumberBoxValue(U"abc"), 0xFF);
}

// One spelling of bytes as text for the test window's answer, exports and dumps.
TEST(HexText, BytesAsUpperCasePairs) {
  const std::vector<std::uint8_t> bytes = {0x0A, 0xFF, 0x01, 0x4D};
  // The separator defaults to one space, with none before the first pair or after the last.
  EXPECT_EQ(HexText(bytes), "0A FF 01 4D");
  EXPECT_EQ(HexText(bytes, ""), "0AFF014D");
  EXPECT_EQ(HexText(std::vector<std::uint8_t>{0x7E}), "7E");
  EXPECT_EQ(HexText(std::vector<std::uint8_t>{}), "");
  EXPECT_EQ(HexText(std::vector<std::uint8_t>{}, ""), "");
  // HexDigitChar must give upper case, since HexDigitValue rejects lower-case digits.
  for (unsigned d = 0; d < 16; ++d) EXPECT_EQ(HexDigitValue(HexDigitChar(d)), static_cast<int>(d));
}

TEST(HexText, Utf8RoundTrip) {
  const std::string text = "鍵 A ← €";
  EXPECT_EQ(ToUtf8(FromUtf8(text)), text);
  // The size counts code points, so two characters give 2 even though each takes three UTF-8
  // bytes.
  EXPECT_EQ(FromUtf8("按鍵").size(), 2u);
}

TEST(KeyCodeNames, NamesAndCodesMapBothWays) {
  const std::pair<int, std::u32string_view> names[] = {
      {8, U"Back"}, {13, U"Enter"}, {17, U"Crtl"}, {32, U" Space"},  {37, U"←"},
      {40, U"↓"},   {112, U"F1"},   {123, U"F12"}, {145, U"Scroll"}, {46, U"Del"}};
  for (auto [code, name] : names) {
    EXPECT_EQ(KeyCodeName(static_cast<std::uint8_t>(code)), name);
    EXPECT_EQ(KeyCodeFromName(name), code);
  }
  // Code 255 has an empty name that is still present, while the codes below have no name at all.
  EXPECT_EQ(KeyCodeName(255), U"");
  for (int code : {0, 65, 47, 124, 146}) {
    EXPECT_FALSE(KeyCodeName(static_cast<std::uint8_t>(code))) << code;
  }
  for (auto text : {U"Space", U"enter", U"FF", U"Ctrl", U""}) {
    EXPECT_FALSE(KeyCodeFromName(text));
  }
}

}  // namespace
}  // namespace qf40

namespace qf40 {
namespace {

// Every value the typed settings can hold shows as list items and reads back from them; one and
// a half stop bits has no item of its own.
TEST(TypedLineSettingsTest, ListItemsRoundTrip) {
  // Covers every baud, parity, data-bit and stop-bit combination except one and a half stop bits.
  for (std::size_t baud = 0; baud < kBaudRates.size(); ++baud) {
    for (const Parity parity : {Parity::None, Parity::Odd, Parity::Even}) {
      for (const DataBits data : {DataBits::Eight, DataBits::Seven}) {
        for (const StopBits stop : {StopBits::One, StopBits::Two}) {
          const LineSettings settings{static_cast<Baud>(baud), parity, data, stop};
          EXPECT_EQ(SettingsOf(ListsOf(settings)), settings);
        }
      }
    }
  }
  EXPECT_EQ(ListsOf({Baud::k9600, Parity::None, DataBits::Eight, StopBits::OneAndHalf}).stopBits,
            1);
}

TEST(TypedLineSettingsTest, ListItemsMeanWhatTheyShow) {
  // "19200", "偶數 (Even)", "7 bits", "2 bits"
  const auto settings = SettingsOf({.baud = 7, .parity = 2, .dataBits = 1, .stopBits = 0});
  ASSERT_TRUE(settings);
  EXPECT_EQ(BaudRateOf(settings->baud), 19200u);
  EXPECT_EQ(ParityCode(settings->parity), 2);
  EXPECT_EQ(DataBitCount(settings->dataBits), 7);
  EXPECT_EQ(StopBitsCode(settings->stopBits), 2) << "2 bits opens two stop bits";
  // Baud items -1 and 9 lie outside the rate list, so no settings are made.
  EXPECT_FALSE(SettingsOf({.baud = -1, .parity = 0, .dataBits = 0, .stopBits = 1}));
  EXPECT_FALSE(SettingsOf({.baud = 9, .parity = 0, .dataBits = 0, .stopBits = 1}));
  EXPECT_EQ(BaudOfRate(14400), Baud::k14400);
  EXPECT_FALSE(BaudOfRate(115200));
  // The port defaults are 19200 baud, no parity, 8 data bits and one stop bit.
  EXPECT_EQ(kPortDefaults,
            (LineSettings{Baud::k19200, Parity::None, DataBits::Eight, StopBits::One}));
}

// Only the first item of the data-bit and stop-bit lists means 8 bits and two stop bits; every
// other index, no selection (-1) included, means 7 bits and one stop bit.
TEST(TypedLineSettingsTest, ListsWithoutSelectionGiveSevenBitsAndOneStopBit) {
  struct Case {
    int dataBits;
    int stopBits;
    DataBits wantData;
    StopBits wantStop;
  };
  const Case cases[] = {
      {0, 0, DataBits::Eight, StopBits::Two},   {1, 1, DataBits::Seven, StopBits::One},
      {-1, -1, DataBits::Seven, StopBits::One}, {-1, 0, DataBits::Seven, StopBits::Two},
      {0, -1, DataBits::Eight, StopBits::One},  {5, 7, DataBits::Seven, StopBits::One},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "data item " << c.dataBits << ", stop item " << c.stopBits);
    const auto settings =
        SettingsOf({.baud = 7, .parity = -1, .dataBits = c.dataBits, .stopBits = c.stopBits});
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->dataBits, c.wantData);
    EXPECT_EQ(settings->stopBits, c.wantStop);
    // Parity item -1 reads as no parity, the same as item 0.
    EXPECT_EQ(settings->parity, Parity::None);
  }
}

}  // namespace
}  // namespace qf40
