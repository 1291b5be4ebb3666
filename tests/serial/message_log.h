// Records the messages a serial port raises, for tests to wait on and compare.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "serial/serial_port.h"
#include "support/waiting.h"

namespace qf40::serial::testing {

class MessageLog {
 public:
  MessageSink Sink();
  std::vector<PortMessage> Messages() const;
  bool WaitForCount(std::size_t count,
                    std::chrono::milliseconds wait = test_support::kGenerousWait) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable added_;
  std::vector<PortMessage> messages_;
};

std::string Describe(const PortMessage& message);
bool SameMessage(const PortMessage& a, const PortMessage& b);

}  // namespace qf40::serial::testing
