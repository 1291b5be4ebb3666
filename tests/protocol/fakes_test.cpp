#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "protocol/clock.h"
#include "protocol/fake_clock.h"
#include "protocol/fake_port.h"
#include "protocol/stepped_clock.h"
#include "protocol/wire_port.h"

namespace qf40::protocol {
using Bytes = FakePort::Bytes;

namespace {

using namespace std::chrono_literals;

TEST(ClockTest, DifferencesSurviveTheWrap) {
  EXPECT_EQ(TicksBetween(0xFFFFFFF0u, 0x00000010u), 0x20u);
  EXPECT_EQ(TicksBetween(100, 1100), 1000u);
  FakeClock clock(0xFFFFFF00u);
  const Tick start = clock.Now();
  clock.Sleep(2000);
  EXPECT_EQ(TicksBetween(start, clock.Now()), 2000u);
}

TEST(ClockTest, SteadyClockSleepsAtLeastAsAsked) {
  SteadyClock clock;
  const Tick start = clock.Now();
  clock.Sleep(20);
  EXPECT_GE(TicksBetween(start, clock.Now()), 20u);
}

class FakePortTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(port.Open(kPortDefaults)); }
  Bytes Received(std::size_t offset, std::size_t size) {
    Bytes bytes(size);
    port.ReadReceived(offset, bytes);
    return bytes;
  }
  FakeClock clock{0xFFFFFFF0u};  // every test crosses the wrap
  FakePort port{clock};
};

// A scripted answer lands exactly when due: a wait that ends earlier misses it and costs exactly
// its time-out; a wait long enough ends at the arrival.
TEST_F(FakePortTest, AnswersArriveOnTheClock) {
  port.SetResponder([](const Bytes&, std::size_t index) {
    return std::vector<FakePort::Arrival>{{50, {'O', 'K', static_cast<std::uint8_t>(index)}}};
  });
  const std::array<std::uint8_t, 3> frame{1, 2, 3};
  ASSERT_TRUE(port.Send(frame));
  Tick start = clock.Now();
  EXPECT_FALSE(port.WaitReceived(2, 49ms));
  EXPECT_EQ(TicksBetween(start, clock.Now()), 49u);
  EXPECT_TRUE(port.WaitReceived(2, 1000ms));
  EXPECT_EQ(TicksBetween(start, clock.Now()), 50u);
  EXPECT_EQ(Received(0, 3), (Bytes{'O', 'K', 0}));
  EXPECT_EQ(port.Sent(), std::vector<Bytes>{Bytes(frame.begin(), frame.end())});

  // A reset counts from offset 0 again but leaves old bytes readable until overwritten.
  port.ResetReceived();
  EXPECT_EQ(port.ReceivedCount(), 0);
  EXPECT_EQ(Received(0, 2), (Bytes{'O', 'K'}));
  ASSERT_TRUE(port.Send(frame));
  clock.Sleep(60);  // the answer arrives inside the sleep, before the reset below
  port.ResetReceived();
  start = clock.Now();
  EXPECT_FALSE(port.WaitReceived(2, 1000ms));
  EXPECT_EQ(TicksBetween(start, clock.Now()), 1000u);
}

TEST_F(FakePortTest, HangUpEndsAWaitAtOnceAndSendsFail) {
  port.HangUpAfter(10);
  const Tick start = clock.Now();
  EXPECT_FALSE(port.WaitReceived(2, 2000ms));
  EXPECT_EQ(TicksBetween(start, clock.Now()), 10u);
  EXPECT_TRUE(port.DeviceLost());
  const std::array<std::uint8_t, 1> frame{9};
  EXPECT_FALSE(port.Send(frame));
  EXPECT_EQ(port.Events().back(), "send-failed 1");
}

TEST_F(FakePortTest, FullBufferDropsAndReopenClears) {
  port.ArriveAfter(0, Bytes(kReceiveCapacity + 10, 0x55));
  EXPECT_EQ(port.ReceivedCount(), static_cast<std::int32_t>(kReceiveCapacity));
  ASSERT_TRUE(port.Open({Baud::k9600}));
  EXPECT_EQ(port.ReceivedCount(), 0);
  EXPECT_EQ(Received(0, 1), Bytes{0});
  EXPECT_EQ(port.BaudRate(), 9600u);
  port.RefuseOpen(true);
  EXPECT_FALSE(port.Open(kPortDefaults));
  EXPECT_FALSE(port.IsOpen());
  EXPECT_EQ(port.BaudRate(), 0u);
  EXPECT_EQ(port.Events(),
            (std::vector<std::string>{"open 19200", "close", "open 9600", "close", "open 19200"}));
}

// A loop that polls without sleeping never sees fake time move. It must end the test with a
// message within its budget of looks instead of spinning until ctest's time-out.
// A worker sleeping on the stepped clock wakes exactly when the test moves time to its wake,
// and a stop ends its sleep without time moving.
TEST(SteppedClockTest, AWorkerWakesAtItsTickOrWhenStopped) {
  SteppedClock clock;
  std::atomic<bool> woke{false};
  auto worker = std::async(std::launch::async, [&] {
    clock.Sleep(100);
    woke = true;
  });
  while (!clock.NextWake()) std::this_thread::yield();
  EXPECT_EQ(*clock.NextWake(), 100u);
  clock.AdvanceTo(99);
  EXPECT_EQ(worker.wait_for(50ms), std::future_status::timeout);
  EXPECT_EQ(clock.NextWake(), std::optional<Tick>(100u));
  clock.AdvanceTo(100);
  worker.get();
  EXPECT_TRUE(woke);
  EXPECT_EQ(clock.NextWake(), std::nullopt);

  StopSignal stop;
  StoppableClock stoppable(clock);
  auto sleeper = std::async(std::launch::async, [&] { clock.SleepUnlessStopped(1000, stop); });
  while (!clock.NextWake()) std::this_thread::yield();
  stop.Stop();
  EXPECT_EQ(sleeper.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(clock.Now(), 100u);
  stoppable.Stop();
  stoppable.Sleep(1000);  // a stopped clock does not sleep at all
  EXPECT_EQ(clock.Now(), 100u);
}

// The device's side and the port's side from two threads at once (run under ThreadSanitizer).
TEST(WirePortTest, ArrivesAtOnceKeepsWhatWasSentAndDropsPastTheBuffer) {
  WirePort port;
  EXPECT_FALSE(port.Send(std::vector<std::uint8_t>{1}));  // closed: nothing goes out
  ASSERT_TRUE(port.Open({.baud = Baud::k9600}));
  EXPECT_EQ(port.BaudRate(), 9600u);
  auto device = std::async(std::launch::async, [&] {
    for (int i = 0; i < 100; ++i) port.Arrive({0x41, 0x42});
  });
  EXPECT_TRUE(port.WaitReceived(200, 10s));
  device.get();
  std::vector<std::uint8_t> first(2);
  port.ReadReceived(0, first);
  EXPECT_EQ(first, (Bytes{0x41, 0x42}));
  port.Arrive(Bytes(kReceiveCapacity, 0x43));
  EXPECT_EQ(port.ReceivedCount(), static_cast<std::int32_t>(kReceiveCapacity));

  ASSERT_TRUE(port.Send(std::vector<std::uint8_t>{1, 2}));
  ASSERT_TRUE(port.Send(std::vector<std::uint8_t>{3}));
  EXPECT_EQ(port.TakeSent(), (std::vector<Bytes>{{1, 2}, {3}}));
  EXPECT_TRUE(port.TakeSent().empty());
  port.ResetReceived();
  EXPECT_EQ(port.ReceivedCount(), 0);
}

TEST(FakesStuckLoopDeathTest, PollingWithoutSleepingStopsWithAMessage) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Poll {
    const char* what;
    std::function<bool(FakeClock&, FakePort&)> waiting;
  };
  const Poll polls[] = {
      {"the clock", [](FakeClock& c, FakePort&) { return c.Now() < 5; }},
      {"the received count", [](FakeClock&, FakePort& p) { return p.ReceivedCount() < 1; }},
      {"the port's device state", [](FakeClock&, FakePort& p) { return !p.DeviceLost(); }},
  };
  for (const Poll& poll : polls) {
    SCOPED_TRACE(poll.what);
    EXPECT_DEATH(
        {
          FakeClock clock;
          FakePort port(clock);
          port.Open(kPortDefaults);
          while (poll.waiting(clock, port)) {
          }
        },
        std::string("looks at ") + poll.what + " while time stood still");
  }
}

// Time that moves, even one millisecond, renews the budget; so does nothing else.
TEST(FakesStuckLoopDeathTest, MovingTimeRenewsTheBudget) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  FakeClock clock;
  FakePort port(clock);
  clock.SetLookBudget(10);
  for (int i = 0; i < 100; ++i) {
    for (int look = 0; look < 10; ++look) (void)port.ReceivedCount();
    clock.Sleep(1);
  }
  // A thousand looks in all survived a budget of ten; ten more and a sleep of nothing do not.
  EXPECT_DEATH(
      {
        for (int look = 0; look < 10; ++look) (void)port.ReceivedCount();
        clock.Sleep(0);
        (void)clock.Now();
      },
      "11 looks at the clock");
}

}  // namespace
}  // namespace qf40::protocol
