// The one code page 950 decoder behind the editor's name cells and qf40-cli's key names.
#include <gtest/gtest.h>

#include <string>

#include "text/Cp950.h"

namespace qf40::text {
namespace {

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

TEST(ToCp950, RoundTripsThroughTheDecoder) {
  const QString name = QStringLiteral("電燈 ON");
  const std::string bytes = ToCp950(name);
  EXPECT_EQ(bytes, "\xB9\x71\xBF\x4F ON");
  EXPECT_EQ(FromCp950(bytes), name);
}

}  // namespace
}  // namespace qf40::text
