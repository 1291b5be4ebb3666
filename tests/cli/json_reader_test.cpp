// The strict JSON reader: what it accepts, where it says a value starts, and the line and
// column of everything it refuses.
#include <gtest/gtest.h>

#include "json_reader.h"
#include "json_writer.h"

namespace qf40::json {
namespace {

TEST(JsonReader, ValuesMembersAndPlaces) {
  const ParseResult r = Parse(
      "{\n"
      "  \"a\": [1, -0, 2.5e-3, true, false, null],\n"
      "  \"名\": \"開\\u71c8\\ud83d\\ude00\\n\\\"\\\\\\/\",\n"
      "  \"o\": {}\n"
      "}\n");
  ASSERT_TRUE(r.document) << r.error.message;
  const Value& doc = *r.document;
  ASSERT_EQ(doc.kind, Value::Kind::Object);
  ASSERT_EQ(doc.members.size(), 3u);
  EXPECT_EQ(doc.members[0].name, "a");
  EXPECT_EQ(doc.members[1].name, "名");
  EXPECT_EQ(doc.members[2].name, "o") << "document order is kept";

  const Value& a = doc.members[0].value;
  ASSERT_EQ(a.items.size(), 6u);
  EXPECT_EQ(a.items[0].text, "1");
  EXPECT_EQ(a.items[1].text, "-0");
  EXPECT_EQ(a.items[2].text, "2.5e-3") << "numbers keep their spelling";
  EXPECT_TRUE(a.items[3].boolean);
  EXPECT_EQ(a.items[5].kind, Value::Kind::Null);
  EXPECT_EQ(a.line, 2);
  EXPECT_EQ(a.column, 8);
  EXPECT_EQ(a.items[2].column, 16);

  const Member& name = doc.members[1];
  EXPECT_EQ(name.value.text, "開燈😀\n\"\\/");
  EXPECT_EQ(name.line, 3);
  EXPECT_EQ(name.value.column, 8) << "columns count characters, not bytes";
  EXPECT_EQ(doc.Find("o")->value.kind, Value::Kind::Object);
  EXPECT_EQ(doc.Find("x"), nullptr);
}

TEST(JsonReader, QuoteReadsBackAsTheSameText) {
  // Built with a length, not by concatenation, which gcc 12 misreads as an overflow.
  static constexpr char kRaw[] = "a\"\\\n\t\x01\x1F\x7F 開 \0end";
  const std::string text(kRaw, sizeof kRaw - 1);
  const ParseResult r = Parse(Quote(text));
  ASSERT_TRUE(r.document) << r.error.message;
  EXPECT_EQ(r.document->text, text);
}

TEST(JsonReader, WriterLayoutIsFixed) {
  Writer w;
  w.BeginObject();
  w.Number("n", -5);
  w.BeginArray("list");
  w.String({}, "x");
  w.EndArray();
  w.BeginObject("empty");
  w.EndObject();
  w.Bool("yes", true);
  w.Null("none");
  w.EndObject();
  EXPECT_EQ(w.Finish(),
            "{\n  \"n\": -5,\n  \"list\": [\n    \"x\"\n  ],\n  \"empty\": {},\n  \"yes\": true,\n"
            "  \"none\": null\n}\n");
}

struct Refusal {
  const char* name;
  std::string text;
  int line;
  int column;
  const char* says;
};

const Refusal kRefusals[] = {
    {"Empty", "", 1, 1, "empty"},
    {"OnlyBlanks", " \n\t ", 2, 3, "empty"},
    {"TrailingText", "{} x", 1, 4, "after the end"},
    {"TwoDocuments", "{}\n{}", 2, 1, "after the end"},
    {"TrailingCommaObject", "{\"a\": 1,}", 1, 9, "field name"},
    {"TrailingCommaArray", "[1,]", 1, 4, "expected a value"},
    {"MissingColon", "{\"a\" 1}", 1, 6, "':'"},
    {"UnquotedName", "{a: 1}", 1, 2, "field name"},
    {"SingleQuotes", "['a']", 1, 2, "expected a value"},
    {"Comment", "{} // note", 1, 4, "after the end"},
    {"Duplicate", "{\"a\": 1,\n \"b\": 2,\n \"a\": 3}", 3, 2,
     "duplicate field \"a\" (first on line 1)"},
    {"DuplicateDeep", "{\"s\": [{}, {\"k\": 1, \"k\": 2}]}", 1, 21, "(in s[1])"},
    {"LeadingZero", "[01]", 1, 3, "start with 0"},
    {"PlusSign", "[+1]", 1, 2, "expected a value"},
    {"BareFraction", "[.5]", 1, 2, "expected a value"},
    {"NoFractionDigits", "[1.]", 1, 4, "digit"},
    {"NoExponentDigits", "[1e]", 1, 4, "digit"},
    {"NaN", "[NaN]", 1, 2, "expected a value"},
    {"Infinity", "[-Infinity]", 1, 3, "digit"},
    {"WordTypo", "[tru]", 1, 2, "expected a value"},
    {"UnclosedString", "[\"abc", 1, 6, "not closed"},
    {"NewlineInString", "[\"ab\ncd\"]", 1, 5, "not closed on its line"},
    {"TabInString", "[\"a\tb\"]", 1, 4, "control character"},
    {"BadEscape", "[\"\\x41\"]", 1, 5, "unknown escape"},
    {"ShortUnicodeEscape", "[\"\\u12\"]", 1, 7, "four hex digits"},
    {"LoneHighSurrogate", "[\"\\ud83d\"]", 1, 9, "high surrogate"},
    {"LoneLowSurrogate", "[\"\\ude00\"]", 1, 9, "low surrogate"},
    {"InvalidUtf8", "[\"\xC3\x28\"]", 1, 3, "not UTF-8"},
    {"OverlongUtf8", "[\"\xC0\xAF\"]", 1, 3, "not UTF-8"},
    {"Utf8Surrogate", "[\"\xED\xA0\x80\"]", 1, 3, "not UTF-8"},
    {"CutUtf8", "[\"\xE9\x96", 1, 3, "not UTF-8"},
    {"Unclosed", "{\"a\": [1, 2", 1, 12, "',' or ']'"},
    {"TooDeep", std::string(65, '[') + std::string(65, ']'), 1, 65, "deeper than 64"},
};

class JsonRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(JsonRefusal, NamesLineAndColumn) {
  const Refusal& c = GetParam();
  const ParseResult r = Parse(c.text);
  ASSERT_FALSE(r.document);
  EXPECT_EQ(r.error.line, c.line) << r.error.message;
  EXPECT_EQ(r.error.column, c.column) << r.error.message;
  EXPECT_NE(r.error.message.find(c.says), std::string::npos) << r.error.message;
}

INSTANTIATE_TEST_SUITE_P(Cases, JsonRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(JsonReader, DeepestAllowedNestingAndByteOrderMark) {
  EXPECT_TRUE(Parse(std::string(64, '[') + std::string(64, ']')).document);
  EXPECT_TRUE(Parse("\xEF\xBB\xBF{}").document);
  EXPECT_FALSE(Parse("{}\xEF\xBB\xBF").document) << "a mark only at the start";
}

// The array itself is a value: kMaxValues - 1 items fill the budget exactly.
TEST(JsonReader, ValueCountIsBoundedWhereverTheValuesAre) {
  const auto ArrayOf = [](const std::string& item, std::size_t count) {
    std::string text = "[" + item;
    for (std::size_t i = 1; i < count; ++i) text += "," + item;
    return text + "]";
  };
  EXPECT_TRUE(Parse(ArrayOf("0", kMaxValues - 1)).document);
  for (const std::string& item : {std::string("0"), std::string("[]"), std::string("{\"a\":1}")}) {
    SCOPED_TRACE(item);
    const ParseResult r = Parse(ArrayOf(item, kMaxValues));
    ASSERT_FALSE(r.document);
    EXPECT_NE(r.error.message.find("more than 50000 values"), std::string::npos) << r.error.message;
  }
}

}  // namespace
}  // namespace qf40::json
