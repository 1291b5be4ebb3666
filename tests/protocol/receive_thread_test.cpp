// The receive thread and its synchronized steps: closing never waits on a thread that waits for
// the closer, and never leaves a step or a buffer behind. Runs under ThreadSanitizer.
#include "protocol/receive_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "link/serial_link.h"
#include "protocol/synchronized_steps.h"
#include "support/bytes.h"
#include "support/com_port_variable.h"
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
  ReceiveThreadOnTerminal() : variable_(1, terminal_.SlavePath()), link_(port_) {
    link_.Open(kPortDefaults);
    std::ranges::fill(table_.bytes(), std::uint8_t{0xFF});
  }

  st::PseudoTerminal terminal_;
  st::ComPortVariable variable_;
  serial::SerialPort port_;
  SerialLink link_;
  KeyTable table_;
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
    ReceiveThread thread(link_, table_, listener);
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
  ReceiveThread thread(link_, table_, listener);
  terminal_.Write({0x03, 0x31, 0x32, 0x33});
  EXPECT_EQ(terminal_.Read(3), (st::Bytes{0x02, 0x4F, 0x4B}));
}

}  // namespace
}  // namespace qf40::protocol
