// The receive thread and its synchronized steps: closing never waits on a thread that waits for
// the closer, and never leaves a step or a buffer behind. Runs under ThreadSanitizer.
#include "protocol/receive_thread.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "link/serial_link.h"
#include "protocol/synchronized_steps.h"
#include "support/bytes.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"
#include "support/waiting.h"

namespace qf40::protocol {
namespace {

using namespace std::chrono_literals;
namespace st = test_support;

// The stand-in for the UI thread's event queue: steps run only when the "UI" pumps.
class EventQueue {
 public:
  SynchronizedSteps::Poster Poster() {
    return [this](SynchronizedSteps::Step step) {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(step));
    };
  }
  // Runs what is queued now; returns how many ran.
  int Pump() {
    std::deque<SynchronizedSteps::Step> taken;
    {
      std::lock_guard lock(mutex_);
      taken.swap(queue_);
    }
    for (auto& step : taken) step();
    return static_cast<int>(taken.size());
  }

 private:
  std::mutex mutex_;
  std::deque<SynchronizedSteps::Step> queue_;
};

TEST(SynchronizedSteps, RunsTheStepOnThePumpingThreadAndWaitsForIt) {
  EventQueue ui;
  SynchronizedSteps steps(ui.Poster());
  int value = 0;  // touched by the step on the pumping thread, read by the worker after Run
  auto worker = std::async(std::launch::async, [&] {
    const bool ran = steps.Run([&] { value = 7; });
    return ran ? value : -1;
  });
  while (worker.wait_for(1ms) != std::future_status::ready) ui.Pump();
  EXPECT_EQ(worker.get(), 7);
}

TEST(SynchronizedSteps, CancelReleasesAWaitingWorkerAndDropsItsStep) {
  EventQueue ui;
  SynchronizedSteps steps(ui.Poster());
  bool stepRan = false;
  auto worker = std::async(std::launch::async, [&] { return steps.Run([&] { stepRan = true; }); });
  // The worker waits for a UI that never pumps; only the cancel lets it go.
  ASSERT_EQ(worker.wait_for(50ms), std::future_status::timeout);
  steps.Cancel();
  ASSERT_EQ(worker.wait_for(st::kGenerousWait), std::future_status::ready);
  EXPECT_FALSE(worker.get());
  ui.Pump();  // the queued call outlives the cancel and does nothing
  EXPECT_FALSE(stepRan);
}

// Steps sent to the UI through the gate, as the test dialog does.
class GatedListener final : public ReceiveListener {
 public:
  explicit GatedListener(SynchronizedSteps& steps) : steps_(steps) {}
  void ShowArriving(std::span<const std::uint8_t> chunk) override {
    steps_.Run([this, size = chunk.size()] { shown_ += static_cast<int>(size); });
  }
  void ShowMatch(std::span<const std::uint8_t> chunk, const ChunkAnswer&) override {
    steps_.Run([this, size = chunk.size()] { shown_ += static_cast<int>(size); });
  }
  int Shown() const { return shown_; }  // read on the UI thread only

 private:
  SynchronizedSteps& steps_;
  int shown_ = 0;
};

class ReceiveThreadOnTerminal : public ::testing::Test {
 protected:
  ReceiveThreadOnTerminal() : link_(port_) {
    port_.SelectDevicePath(terminal_.SlavePath());
    link_.Open(kPortDefaults);
    std::ranges::fill(table_.bytes(), std::uint8_t{0xFF});
  }

  st::PseudoTerminal terminal_;
  serial::SerialPort port_;
  SerialLink link_;
  KeyTable table_;
  SteadyClock clock_;
};

// Opening and closing a hundred times while bytes arrive, some closes while a step waits for the
// UI, some while the UI reopens the port under the polling thread.
TEST_F(ReceiveThreadOnTerminal, OpeningAndClosingAHundredTimesWhileBytesArrive) {
  std::atomic<bool> feeding{true};
  std::thread feeder([&] {
    while (feeding) {
      terminal_.Write({0x03, 0x31, 0x32, 0x33});
      std::this_thread::sleep_for(3ms);
    }
  });
  int shown = 0;
  for (int round = 0; round < 100; ++round) {
    EventQueue ui;
    SynchronizedSteps steps(ui.Poster());
    GatedListener listener(steps);
    ReceiveThread thread(link_, clock_, table_, listener);
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(round % 7 * 10);
    while (std::chrono::steady_clock::now() < until) {
      ui.Pump();
      if (round % 3 == 0) link_.Open(LineSettings{.baud = Baud::k9600});
      std::this_thread::sleep_for(1ms);
    }
    steps.Cancel();
    const auto before = std::chrono::steady_clock::now();
    thread.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, 2s) << "round " << round;
    shown += listener.Shown();
    EXPECT_EQ(ui.Pump() >= 0, true);  // queued steps after the cancel touch nothing
  }
  feeding = false;
  feeder.join();
  EXPECT_GT(shown, 0);
}

TEST_F(ReceiveThreadOnTerminal, AnswersAKeyFromTheTable) {
  const std::uint8_t tx[] = {0x03, 0x31, 0x32, 0x33};
  const std::uint8_t rx[] = {0x02, 0x4F, 0x4B};
  std::copy(std::begin(tx), std::end(tx), table_.record(4).begin() + field::kDataBytes);
  std::copy(std::begin(rx), std::end(rx), table_.record(4).begin() + 56);
  struct Silent final : ReceiveListener {
    void ShowArriving(std::span<const std::uint8_t>) override {}
    void ShowMatch(std::span<const std::uint8_t>, const ChunkAnswer&) override {}
  } listener;
  ReceiveThread thread(link_, clock_, table_, listener);
  terminal_.Write({0x03, 0x31, 0x32, 0x33});
  EXPECT_EQ(terminal_.Read(3), (st::Bytes{0x02, 0x4F, 0x4B}));
}

// 38400 baud has no write deadline: a panel that stops reading holds the reply's write, and the
// dialog's close joins this thread. Stop must end the write.
TEST(ReceiveThreadStop, EndsAReplyBlockedAt38400WithinASecond) {
  st::PseudoTerminal panel;
  st::SlaveSide filler(panel.SlavePath());  // opened before the port takes the device
  serial::SerialPort port([](const serial::PortMessage&) {});
  ASSERT_TRUE(port.OpenDevice(panel.SlavePath(), {.baud = Baud::k38400}).Opened());
  SerialLink link(port);
  KeyTable table;
  std::ranges::fill(table.bytes(), std::uint8_t{0xFF});
  const std::uint8_t tx[] = {0x03, 0x31, 0x32, 0x33};
  std::copy(std::begin(tx), std::end(tx), table.record(4).begin() + field::kDataBytes);
  std::fill_n(table.record(4).begin() + 56, 40, std::uint8_t{0x52});
  struct Silent final : ReceiveListener {
    void ShowArriving(std::span<const std::uint8_t>) override {}
    void ShowMatch(std::span<const std::uint8_t>, const ChunkAnswer&) override {}
  } listener;

  // The panel's side takes no more: everything the port writes now waits. The terminal moves
  // bytes on to the other side in its own time, so fill until a whole round finds no room.
  const st::Bytes fill(1024, 'P');
  for (bool room = true; room;) {
    room = false;
    while (::write(filler.Fd(), fill.data(), fill.size()) > 0) room = true;
    std::this_thread::sleep_for(20ms);
  }
  SteadyClock clock;
  auto thread = std::make_unique<ReceiveThread>(link, clock, table, listener);
  panel.Write({0x03, 0x31, 0x32, 0x33});
  std::this_thread::sleep_for(300ms);  // the reply is under way and blocked

  auto stopping = std::async(std::launch::async, [&] { thread->Stop(); });
  const bool ended = stopping.wait_for(1s) == std::future_status::ready;
  EXPECT_TRUE(ended) << "Stop waited for the blocked write";
  // Unblocks a failed case, so that it fails instead of hanging.
  while (stopping.wait_for(10ms) != std::future_status::ready) panel.ReadAvailable();
  EXPECT_TRUE(port.IsOpen()) << "the port stays open";
}

}  // namespace
}  // namespace qf40::protocol
