// The one code page 950 decoder and strict encoder behind the editor's name cells and qf40-cli's
// key names.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/Cp950.h"

namespace qf40::text {
namespace {

// One decoding case: the raw bytes, the UTF-16 text they must decode to, and a label shown on
// failure.
struct ByteCase {
  const char* what;
  std::string bytes;
  std::u16string expected;
};

class FromCp950Cases : public ::testing::TestWithParam<ByteCase> {};

TEST_P(FromCp950Cases, DecodesByTheSameRules) {
  const ByteCase& c = GetParam();
  EXPECT_EQ(FromCp950(c.bytes).toStdU16String(), c.expected) << c.what;
}

// The cases fix how malformed input decodes. A lead byte with no valid trail byte becomes one
// U+FFFD, and the next byte is then decoded on its own. A well-formed pair with no mapping becomes
// a single U+FFFD, and 0x80 or 0xFF alone becomes one each. Tests are named by index because the
// labels hold spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(
    Bytes, FromCp950Cases,
    ::testing::Values(ByteCase{"ascii", "OK 1", u"OK 1"},
                      ByteCase{"a Big5 pair", "\xA4\x40", u"\u4E00"},
                      ByteCase{"pairs and ascii mixed",
                               "A\xA4\x40"
                               "B\xB4\xFA",
                               u"A\u4E00B\u6E2C"},
                      ByteCase{"trail byte in the 0x40 to 0x7E range", "\xA4\x7E", u"\u624D"},
                      ByteCase{"lone lead byte at the end", "AB\xA4", u"AB\uFFFD"},
                      ByteCase{"only a lead byte", "\xFE", u"\uFFFD"},
                      ByteCase{"lead before an ascii byte keeps that byte",
                               "\xA4"
                               "1Z",
                               u"\uFFFD1Z"},
                      ByteCase{"lead before 0x80", "\xA4\x80", u"\uFFFD\uFFFD"},
                      ByteCase{"a well-formed pair with no character", "\xA3\xFE!", u"\uFFFD!"},
                      ByteCase{"0x80 alone", "x\x80y", u"x\uFFFDy"},
                      ByteCase{"0xFF alone", "\xFF", u"\uFFFD"},
                      ByteCase{"0xFF cannot be a trail byte", "\xA4\xFF", u"\uFFFD\uFFFD"},
                      ByteCase{"empty", "", u""}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

// The expected bytes are written out here, so an encoder and decoder that agreed with each other
// on wrong bytes would still fail.
TEST(ToCp950, RoundTripsThroughTheDecoder) {
  const QString name = QStringLiteral("電燈 ON");
  const std::string bytes = ToCp950(name);
  EXPECT_EQ(bytes, "\xB9\x71\xBF\x4F ON");
  EXPECT_EQ(FromCp950(bytes), name);
}

// In every case exactly one of bytes and unencodable is set: either the encoding, or the first
// character it cannot hold.
struct StrictCase {
  const char* what;
  QString text;
  std::optional<std::string> bytes;
  std::optional<char32_t> unencodable;
};

class EncodeCp950Cases : public ::testing::TestWithParam<StrictCase> {};

TEST_P(EncodeCp950Cases, GivesBytesOrTheFirstCharacterBig5CannotHold) {
  const StrictCase& c = GetParam();
  const Cp950Encoding encoded = EncodeCp950(c.text);
  EXPECT_EQ(encoded.bytes, c.bytes) << c.what;
  EXPECT_EQ(encoded.unencodable, c.unencodable) << c.what;
}

// An empty text encodes to an empty string, not to no result. Only the first of several
// unencodable characters is named. A character outside the basic plane, held as two UTF-16 units
// in a QString, is named as one code point. U+FFFD itself is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, EncodeCp950Cases,
    ::testing::Values(StrictCase{"empty", QString(), std::string(), std::nullopt},
                      StrictCase{"Big5 and ascii", QStringLiteral("電燈 ON"), "\xB9\x71\xBF\x4F ON",
                                 std::nullopt},
                      StrictCase{"a character outside the basic plane",
                                 QStringLiteral("燈\U0001F600"), std::nullopt, U'\U0001F600'},
                      StrictCase{"the first of two is named", QStringLiteral("a\u00E9\u0100"),
                                 std::nullopt, U'\u00E9'},
                      StrictCase{"simplified Chinese not in Big5", QStringLiteral("灯"),
                                 std::nullopt, U'\u706F'},
                      StrictCase{"the replacement character does not read back",
                                 QStringLiteral("\uFFFD"), std::nullopt, U'\uFFFD'}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

// U+00E9 is padded to four digits, while U+1F600 needs five.
TEST(CodePointName, HasAtLeastFourUpperCaseDigits) {
  EXPECT_EQ(CodePointName(U'\u00E9'), "U+00E9");
  EXPECT_EQ(CodePointName(U'\U0001F600'), "U+1F600");
}

}  // namespace
}  // namespace qf40::text
