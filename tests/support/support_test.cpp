// The shared helpers themselves: a byte expectation that passed on a difference would make every
// byte test of the suites vacuous, and a terminal that lost bytes would make them flaky.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/byte_expectations.h"
#include "support/bytes.h"
#include "support/panel_oracle.h"
#include "support/pseudo_terminal.h"

namespace qf40::test_support {
namespace {

using namespace std::chrono_literals;

// Sequence(n) holds each byte's own index, as the LastByte case shows (byte 39 is 0x27). A length
// mismatch names the first position past the shorter range, where one side has none. Checking the
// verdict apart from the message catches a helper that describes a difference yet still passes.
TEST(SameBytes, PassesOnlyOnEqualRangesAndNamesTheFirstDifference) {
  struct Case {
    const char* name;
    Bytes actual;
    Bytes expected;
    const char* says;  // nullptr: equal
  };
  const Case cases[] = {
      {"Equal", Sequence(40), Sequence(40), nullptr},
      {"BothEmpty", {}, {}, nullptr},
      {"LastByte", Sequence(40), Concat({Sequence(39), {0x99}}),
       "byte 39 (0x27): 0x27 instead of 0x99"},
      {"FirstByte", {0x00, 0x01}, {0x10, 0x01}, "byte 0 (0x0): 0x00 instead of 0x10"},
      {"ActualShorter", Sequence(3), Sequence(5),
       "3 bytes instead of 5; first difference at byte 3 (0x3): none"},
      {"ActualLonger", Sequence(5), Sequence(3),
       "5 bytes instead of 3; first difference at byte 3 (0x3): 0x03 instead of none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ::testing::AssertionResult result = SameBytes(c.actual, c.expected);
    EXPECT_EQ(static_cast<bool>(result), c.says == nullptr);
    if (c.says) {
      EXPECT_NE(std::string(result.message()).find(c.says), std::string::npos) << result.message();
    }
  }
}

// RecordOffset(3) is 3 × 214 = 642, so offset 17 of slot 3 is file byte 659, which is 0x293.
// kModeOffset + 1 lies inside the four-byte mode word at 13724, and kTableBytes + 9 = 13705 falls
// in the second settings value.
TEST(SameBytes, ShowsBothSidesAroundTheDifferenceAndItsPlace) {
  Bytes expected = NewProjectFile(2);
  Bytes actual = expected;
  actual[RecordOffset(3) + 17] = 0x42;
  const std::string message = SameProjectFile(actual, expected).message();
  EXPECT_NE(message.find("(0x293, slot 3 offset 17): 0x42 instead of 0x00"), std::string::npos)
      << message;
  EXPECT_NE(message.find(" 42"), std::string::npos) << message;
  EXPECT_EQ(ProjectFilePlace(kModeOffset + 1), "mode word");
  EXPECT_EQ(ProjectFilePlace(kTableBytes + 9), "settings value 2");
}

// PutUint32 stores the low byte first. Offset 5 + 4 and offset 6 + 3 each run past the 8 bytes,
// and so does reading four bytes at offset 8.
TEST(BytePatches, LittleEndianAndBounded) {
  Bytes bytes(8);
  PutUint32(bytes, 4, 0x11223344);
  EXPECT_EQ(bytes, (Bytes{0, 0, 0, 0, 0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(GetUint32(bytes, 4), 0x11223344u);
  EXPECT_THROW(PutUint32(bytes, 5, 1), std::out_of_range);
  EXPECT_THROW(PutText(bytes, 6, "abc"), std::out_of_range);
  EXPECT_THROW(GetUint32(bytes, 8), std::out_of_range);
}

// All 256 byte values go through the raw client, so any translated or swallowed byte shows up as a
// difference. After that, nothing may follow within 50 ms, and closing the master must reach the
// client as a hang-up.
TEST(PseudoTerminal, CarriesEveryByteBothWaysAndSeesTheHangUp) {
  PseudoTerminal device;
  RawTerminal client(device.SlavePath());
  ASSERT_TRUE(client.IsOpen());
  const Bytes all = Sequence(256);  // raw: no byte is translated or swallowed
  client.Write(all);
  EXPECT_TRUE(SameBytes(device.Read(all.size()), all));
  device.Write(ToBytes("\r\n\x03"));
  EXPECT_EQ(client.Read(3), ToBytes("\r\n\x03"));
  EXPECT_TRUE(client.ReadFor(50ms).empty());
  device.CloseMaster();
  EXPECT_TRUE(client.WaitForHangUp());
}

}  // namespace
}  // namespace qf40::test_support
