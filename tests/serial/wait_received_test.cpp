// WaitReceived sleeps until something decides the wait: bytes that reach the count, or the loss of
// the device. Each wake-up is bounded, so that a lost notify fails instead of only taking long.
#include <gtest/gtest.h>

#include <chrono>
#include <ostream>

#include "serial/port_fixture.h"
#include "serial/sleeping_waiter.h"

namespace qf40::serial::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::seconds kLongWait{30};
constexpr std::chrono::seconds kPromptWake{2};

struct WakeCase {
  const char* name;
  void (*happen)(PseudoTerminal& device);
  bool countReached;
  bool deviceLost;
};

void PrintTo(const WakeCase& c, std::ostream* os) {
  *os << c.name;
}

const WakeCase kWakeCases[] = {
    {"BytesArrive", [](PseudoTerminal& device) { device.Write(ToBytes("OK")); }, true, false},
    {"DeviceHangsUp", [](PseudoTerminal& device) { device.CloseMaster(); }, false, true},
};

class WaitReceivedWakes : public PortOnPty, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WaitReceivedWakes, AtOnceAndLaterWaitsDecideAtOnceToo) {
  const WakeCase& c = GetParam();
  OpenDefault();
  SleepingWaiter waiter([this] { return port.WaitReceived(2, kLongWait); });
  ASSERT_TRUE(waiter.Asleep());

  const auto happened = SleepingWaiter::Clock::now();
  c.happen(pty);
  EXPECT_LT(waiter.WokeAfter(happened), kPromptWake);
  EXPECT_EQ(waiter.Result(), c.countReached);
  EXPECT_EQ(port.DeviceLost(), c.deviceLost) << "known by the time the waiter wakes";

  const auto later = SleepingWaiter::Clock::now();
  EXPECT_EQ(port.WaitReceived(2, kLongWait), c.countReached);
  EXPECT_LT(SleepingWaiter::Clock::now() - later, kPromptWake);
}

INSTANTIATE_TEST_SUITE_P(Serial, WaitReceivedWakes, ::testing::ValuesIn(kWakeCases),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

using WaitReceived = PortOnPty;

TEST_F(WaitReceived, GivesUpOnSilenceAndWaitsAgainAfterAReopen) {
  OpenDefault();
  EXPECT_TRUE(port.WaitReceived(0, 0ms));
  EXPECT_FALSE(port.WaitReceived(1, 30ms));
  EXPECT_FALSE(port.DeviceLost());

  // A loss ends waiting only until the port is opened again.
  pty.CloseMaster();
  ASSERT_TRUE(Eventually([&] { return !port.Receiving(); }));
  port.ClosePort();
  PseudoTerminal replacement;
  port.SelectDevicePath(replacement.SlavePath());
  OpenDefault();
  const auto start = SleepingWaiter::Clock::now();
  EXPECT_FALSE(port.WaitReceived(1, 100ms));
  EXPECT_GE(SleepingWaiter::Clock::now() - start, 100ms);
}

}  // namespace
}  // namespace qf40::serial::testing
