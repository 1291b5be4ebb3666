/*
 * Tests for ParseOptions and HelpText: the defaults with no arguments, every valued option given
 * both as two words and as "name=value", help taking precedence, the device and press roles, and a
 * table of refused command lines. Each test checks the outcome before it reads any option field.
 * For refused lines, the error text must contain a named word, usually the offending option.
 */
#include "sim_options.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace qf40::panelsim {
namespace {

// Wraps ParseOptions so that a test can pass a braced list of string literals directly.
ParsedOptions Parse(std::vector<std::string_view> args) {
  return ParseOptions(args);
}

TEST(SimOptions, DefaultsServeAPlainPanel) {
  const ParsedOptions parsed = Parse({});
  ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run);
  const SimOptions& o = parsed.options;
  // With nothing given, the answer delay has a count of 50 and the handshake length is 116, which
  // is also the largest length accepted.
  EXPECT_EQ(o.behaviour.answerDelay.count(), 50);
  EXPECT_EQ(o.behaviour.faults.handshakeLength, 116u);
  // Zero is the "no fault planned" value for these positions. The refused cases show that a user
  // cannot give 0.
  EXPECT_EQ(o.behaviour.faults.silentAt, 0u);
  EXPECT_EQ(o.behaviour.faults.refuseAt, 0u);
  EXPECT_EQ(o.behaviour.faults.hangUpAt, 0u);
  EXPECT_FALSE(o.behaviour.faults.wrongIdentity);
  EXPECT_FALSE(o.verbose);
  EXPECT_TRUE(o.linkPath.empty());
  EXPECT_TRUE(o.recordPath.empty());
}

TEST(SimOptions, TakesEveryOptionInBothSpellings) {
  const std::vector<std::pair<std::string, std::string>> valued = {
      {"--link", "/tmp/panel"},  {"--record", "frames.bin"}, {"--answer-delay", "0"},
      {"--handshake-len", "20"}, {"--silent-at", "4"},       {"--nak-at", "2:3"},
      {"--hangup-at", "9"}};
  // The same options are parsed twice, first as separate name and value words and then joined with
  // '='. Both spellings must give identical fields.
  for (const bool withEquals : {false, true}) {
    // Flags that take no value stay as single words in both passes.
    std::vector<std::string> words = {"--verbose", "--bad-identity"};
    for (const auto& [name, value] : valued) {
      if (withEquals) {
        words.push_back(name + "=" + value);
      } else {
        words.push_back(name);
        words.push_back(value);
      }
    }
    // The views point into `words`, which stays alive for this whole iteration.
    const std::vector<std::string_view> args(words.begin(), words.end());
    const ParsedOptions parsed = ParseOptions(args);
    ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run) << parsed.error;
    const SimOptions& o = parsed.options;
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(o.linkPath, "/tmp/panel");
    EXPECT_EQ(o.recordPath, "frames.bin");
    EXPECT_EQ(o.behaviour.answerDelay.count(), 0);
    const FaultPlan& f = o.behaviour.faults;
    EXPECT_TRUE(f.wrongIdentity);
    EXPECT_EQ(f.handshakeLength, 20u);
    EXPECT_EQ(f.silentAt, 4u);
    // "2:3" is split at the colon: refuse at frame 2, and do so 3 times.
    EXPECT_EQ(f.refuseAt, 2u);
    EXPECT_EQ(f.refuseTimes, 3u);
    EXPECT_EQ(f.hangUpAt, 9u);
  }
}

// When ":count" is omitted from --nak-at, the refusal count is 1.
TEST(SimOptions, NakAtWithoutCountRefusesOnce) {
  const ParsedOptions parsed = Parse({"--nak-at", "7"});
  ASSERT_EQ(parsed.outcome, ParsedOptions::Outcome::Run);
  EXPECT_EQ(parsed.options.behaviour.faults.refuseAt, 7u);
  EXPECT_EQ(parsed.options.behaviour.faults.refuseTimes, 1u);
}

TEST(SimOptions, HelpWinsAndDocumentsEveryOption) {
  // --help still wins when it comes after another valid option. -h is its short spelling.
  EXPECT_EQ(Parse({"--verbose", "--help"}).outcome, ParsedOptions::Outcome::ShowHelp);
  EXPECT_EQ(Parse({"-h"}).outcome, ParsedOptions::Outcome::ShowHelp);
  // The help text must mention every option, including the device and press ones that the spelling
  // test above does not cover.
  const std::string help = HelpText("qf40-panel-sim");
  for (const char* option : {"--link", "--record", "--answer-delay", "--verbose", "--silent-at",
                             "--nak-at", "--bad-identity", "--handshake-len", "--hangup-at",
                             "--device-value", "--press", "--press-every"}) {
    EXPECT_THAT(help, testing::HasSubstr(option));
  }
}

TEST(SimOptions, TakesTheDeviceAndPressRoles) {
  // The value is read as two hex digits: "7f" gives 0x7F. The refused cases reject one digit, a
  // non-hex digit and a sign.
  const ParsedOptions device = Parse({"--device-value", "7f"});
  ASSERT_EQ(device.outcome, ParsedOptions::Outcome::Run) << device.error;
  EXPECT_EQ(device.options.deviceValue, 0x7F);
  // The key is split off at the last colon, so the path "/tmp/a:b.qfe" keeps its own colon and the
  // key is 12.
  const ParsedOptions press = Parse({"--press=/tmp/a:b.qfe:12", "--press-every", "600"});
  ASSERT_EQ(press.outcome, ParsedOptions::Outcome::Run) << press.error;
  EXPECT_EQ(press.options.pressProject, "/tmp/a:b.qfe");
  EXPECT_EQ(press.options.pressKey, 12);
  EXPECT_EQ(press.options.pressEveryMs, 600u);
}

// One refused command line, paired with a substring that its error message must contain.
struct BadLine {
  std::vector<std::string_view> args;
  const char* mentioned;  // the error must name this
};

class RefusedCommandLine : public testing::TestWithParam<BadLine> {};

TEST_P(RefusedCommandLine, SaysWhatIsWrong) {
  const ParsedOptions parsed = ParseOptions(GetParam().args);
  EXPECT_EQ(parsed.outcome, ParsedOptions::Outcome::Invalid);
  EXPECT_THAT(parsed.error, testing::HasSubstr(GetParam().mentioned));
}

// The cases cover an unknown option, a stray word, a missing value (also when the next word is an
// option), an empty "=" value, and a negative, suffixed or overflowing delay. They also cover a
// handshake length of 117, zero positions, a half-written --nak-at, a repeated option ("twice"),
// and two faults at one frame ("different"). The remaining cases are malformed device and press
// values, a zero press interval, and device and press given together ("roles").
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedCommandLine,
    testing::Values(
        BadLine{{"--frobnicate"}, "--frobnicate"}, BadLine{{"extra"}, "extra"},
        BadLine{{"--link"}, "--link"}, BadLine{{"--link", "--verbose"}, "--link"},
        BadLine{{"--record="}, "--record"}, BadLine{{"--answer-delay", "-5"}, "--answer-delay"},
        BadLine{{"--answer-delay", "50ms"}, "--answer-delay"},
        BadLine{{"--answer-delay", "99999999999"}, "--answer-delay"},
        BadLine{{"--handshake-len", "117"}, "--handshake-len"},
        BadLine{{"--silent-at", "0"}, "--silent-at"}, BadLine{{"--hangup-at", ""}, "--hangup-at"},
        BadLine{{"--nak-at", "0"}, "--nak-at"}, BadLine{{"--nak-at", "3:0"}, "--nak-at"},
        BadLine{{"--nak-at", "3:"}, "--nak-at"}, BadLine{{"--nak-at", ":2"}, "--nak-at"},
        BadLine{{"--silent-at", "2", "--silent-at", "3"}, "twice"},
        BadLine{{"--silent-at", "2", "--nak-at", "2:5"}, "different"},
        BadLine{{"--hangup-at", "4", "--silent-at", "4"}, "different"},
        BadLine{{"--device-value", "7"}, "--device-value"},
        BadLine{{"--device-value", "7G"}, "--device-value"},
        BadLine{{"--device-value", "+7F"}, "--device-value"},
        BadLine{{"--press", "panel.qfe"}, "--press"},
        BadLine{{"--press", "panel.qfe:64"}, "--press"}, BadLine{{"--press", ":3"}, "--press"},
        BadLine{{"--press-every", "0"}, "--press-every"},
        BadLine{{"--device-value", "00", "--press", "a.qfe:1"}, "roles"}));

}  // namespace
}  // namespace qf40::panelsim
