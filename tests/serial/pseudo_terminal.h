// Test helpers: a pseudo-terminal whose slave side the port opens as a COM port while the test
// plays the device on the master side, and a recorder for the port's messages.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "serial/serial_port.h"

namespace qf40::serial::testing {

using Bytes = std::vector<std::uint8_t>;
inline constexpr std::chrono::seconds kGenerousWait{10};

Bytes ToBytes(std::string_view text);
Bytes Sequence(std::size_t size, std::uint8_t first = 0);  // first, first + 1, ... wrapping

class PseudoTerminal {
 public:
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& SlavePath() const { return slavePath_; }
  void Write(const Bytes& bytes);
  // Reads until `count` bytes came or the wait ended; returns what came.
  Bytes Read(std::size_t count, std::chrono::milliseconds wait = kGenerousWait);
  // Everything the master can read right now.
  Bytes ReadAvailable();
  // The device end goes away: the slave side is hung up.
  void CloseMaster();

 private:
  int master_ = -1;
  std::string slavePath_;
};

// The slave side opened by the test itself (before the port takes it exclusively), to look at
// the terminal the port configured and at the bytes still waiting for the port.
class SlaveSide {
 public:
  explicit SlaveSide(const std::string& path);
  ~SlaveSide();
  SlaveSide(const SlaveSide&) = delete;
  SlaveSide& operator=(const SlaveSide&) = delete;

  int Fd() const { return fd_; }
  // Bytes the device sent that no reader has taken yet.
  std::size_t WaitingInput() const;

 private:
  int fd_ = -1;
};

// Sets QF40_COM<n> for the life of the object.
class ComPortVariable {
 public:
  ComPortVariable(int portNumber, const std::string& path);
  ~ComPortVariable();
  ComPortVariable(const ComPortVariable&) = delete;
  ComPortVariable& operator=(const ComPortVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

class MessageLog {
 public:
  MessageSink Sink();
  std::vector<PortMessage> Messages() const;
  bool WaitForCount(std::size_t count, std::chrono::milliseconds wait = kGenerousWait) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable added_;
  std::vector<PortMessage> messages_;
};

std::string Describe(const PortMessage& message);
bool SameMessage(const PortMessage& a, const PortMessage& b);

// Polls `condition` every few milliseconds until it holds or the wait ends.
template <typename Condition>
bool Eventually(Condition condition, std::chrono::milliseconds wait = kGenerousWait) {
  const auto end = std::chrono::steady_clock::now() + wait;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace qf40::serial::testing
