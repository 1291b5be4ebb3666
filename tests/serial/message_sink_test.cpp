// A message sink belongs to an object that may go away while the receive thread is calling it:
// removing or replacing the sink waits for that call, so the owner can be destroyed right after.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "serial/port_fixture.h"
#include "serial/port_messages.h"

namespace qf40::serial::testing {
namespace {

using namespace std::chrono_literals;

// What the test learns of a listener, kept apart from the listener so that it outlives it.
struct Witness {
  std::atomic<int> callsEntered{0};
  std::atomic<bool> listenerGone{false};
  std::atomic<bool> touchedAfterGone{false};
};

// Owns state that its sink works on slowly, as a window does that turns messages into boxes.
class SlowListener {
 public:
  SlowListener(Witness& witness, std::chrono::microseconds work) : witness_(witness), work_(work) {}
  ~SlowListener() { witness_.listenerGone = true; }
  SlowListener(const SlowListener&) = delete;
  SlowListener& operator=(const SlowListener&) = delete;

  MessageSink Sink() {
    return [this](const PortMessage& message) {
      ++witness_.callsEntered;
      std::this_thread::sleep_for(work_);
      if (witness_.listenerGone) witness_.touchedAfterGone = true;
      heard_.push_back(message.text);
    };
  }
  // Read by the test only once the sink is removed.
  const std::vector<std::string>& Heard() const { return heard_; }

 private:
  Witness& witness_;
  std::chrono::microseconds work_;
  std::vector<std::string> heard_;
};

struct SinkChange {
  const char* name;
  bool replaced;  // by another sink; else removed
};

void PrintTo(const SinkChange& c, std::ostream* os) {
  *os << c.name;
}

const SinkChange kSinkChanges[] = {{"Removed", false}, {"Replaced", true}};

class SinkChangeWhileTheReceiveThreadCallsIt : public PortOnPty,
                                               public ::testing::WithParamInterface<SinkChange> {};

TEST_P(SinkChangeWhileTheReceiveThreadCallsIt, WaitsForTheCallSoTheOwnerCanGoRightAfter) {
  Witness witness;
  auto listener = std::make_unique<SlowListener>(witness, 200ms);
  port.SetMessageSink(listener->Sink());
  OpenDefault();

  pty.CloseMaster();  // the receive thread reports the loss to the listener's sink
  ASSERT_TRUE(Eventually([&] { return witness.callsEntered.load() == 1; }));
  port.SetMessageSink(GetParam().replaced ? log.Sink() : MessageSink{});
  EXPECT_EQ(listener->Heard(), std::vector<std::string>{"<CE-5>"}) << "the call has ended";
  listener.reset();
  ASSERT_TRUE(Eventually([&] { return !port.Receiving(); }));
  EXPECT_FALSE(witness.touchedAfterGone);

  // Later messages reach the new sink only.
  port.ClosePort();
  port.SelectDevicePath("/dev/qf40-no-such-device");
  OpenDefault();
  EXPECT_EQ(log.Messages().size(), GetParam().replaced ? 2u : 0u);
  EXPECT_EQ(witness.callsEntered.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Serial, SinkChangeWhileTheReceiveThreadCallsIt,
                         ::testing::ValuesIn(kSinkChanges),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

const PortMessage kLost{"<CE-5>", "", PortMessage::Icon::Information, "device disconnected"};

// Listeners come and go at every stage of another thread's calls.
TEST(MessageRelay, ListenersComeAndGoWhileAnotherThreadEmits) {
  MessageRelay relay;
  std::atomic<int> neutralCalls{0};
  const MessageSink neutral = [&](const PortMessage&) { ++neutralCalls; };
  relay.SetSink(neutral);
  std::atomic<bool> stop{false};
  std::thread emitter([&] {
    while (!stop) relay.Emit(kLost);
  });

  Witness witness;
  for (int round = 0; round < 300; ++round) {
    auto listener = std::make_unique<SlowListener>(witness, 100us);
    relay.SetSink(listener->Sink());
    std::this_thread::sleep_for(std::chrono::microseconds(round % 7 * 40));
    relay.SetSink(neutral);
    listener.reset();
    witness.listenerGone = false;
    ASSERT_FALSE(witness.touchedAfterGone) << "round " << round;
  }
  stop = true;
  emitter.join();
  EXPECT_GT(witness.callsEntered.load(), 0);
}

// A sink that is slow holds back only SetSink, never another thread's message: a sink that waits
// for another thread would otherwise deadlock with that thread's own message.
TEST(MessageRelay, ASlowSinkHoldsBackNoOtherThreadsMessage) {
  MessageRelay relay;
  std::mutex mutex;
  std::vector<std::string> heard;
  std::atomic<bool> firstEntered{false};
  relay.SetSink([&](const PortMessage& message) {
    if (message.text == "first") {
      firstEntered = true;
      // Returns once the second message got through, or gives up.
      Eventually([&] {
        std::lock_guard lock(mutex);
        return !heard.empty();
      });
    }
    std::lock_guard lock(mutex);
    heard.push_back(message.text);
  });

  std::thread first([&] { relay.Emit({"first", "", PortMessage::Icon::Information, ""}); });
  ASSERT_TRUE(Eventually([&] { return firstEntered.load(); }));
  const auto start = std::chrono::steady_clock::now();
  relay.Emit({"second", "", PortMessage::Icon::Information, ""});
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  first.join();
  EXPECT_EQ(heard, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
}  // namespace qf40::serial::testing
