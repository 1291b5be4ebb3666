/*
 * Implements the test helpers declared alongside it. PseudoTerminal plays the device through the
 * master descriptor. SlaveSide is the test's own view of the port's end. ComPortVariable sets
 * QF40_COM<n> for the lifetime of the object and then restores the previous value. MessageLog
 * collects messages from the port's thread under a mutex and wakes any waiter through a condition
 * variable. Describe and SameMessage format and compare messages for assertions.
 */
#include "serial/pseudo_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace qf40::serial::testing {

// Copies the characters byte for byte, with no terminator.
Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

Bytes Sequence(std::size_t size, std::uint8_t first) {
  Bytes bytes(size);
  // The sum is truncated to 8 bits, so values wrap. Sequence(3, 0xFE) gives FE FF 00.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

PseudoTerminal::PseudoTerminal() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  char name[128];
  // Each step must succeed before the slave can be opened by name. Any failure throws.
  if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
      ::ptsname_r(master_, name, sizeof name) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  slavePath_ = name;
}

PseudoTerminal::~PseudoTerminal() {
  CloseMaster();
}

void PseudoTerminal::Write(const Bytes& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // Loops until every byte is written, because a write may take only part of the buffer. EINTR
    // retries; any other error throws.
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::runtime_error("write to the pseudo-terminal failed");
    done += static_cast<std::size_t>(n);
  }
}

Bytes PseudoTerminal::Read(std::size_t count, std::chrono::milliseconds wait) {
  Bytes got;
  const auto end = std::chrono::steady_clock::now() + wait;
  while (got.size() < count) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    // Returns what arrived so far once the deadline passes.
    if (left.count() <= 0) break;
    pollfd readable{master_, POLLIN, 0};
    // A timeout or a poll error loops back to check the deadline again.
    if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
    std::uint8_t chunk[4096];
    // Never asks for more than is still missing, so the result holds at most `count` bytes.
    const ssize_t n = ::read(master_, chunk, std::min(sizeof chunk, count - got.size()));
    if (n > 0) got.insert(got.end(), chunk, chunk + n);
  }
  return got;
}

Bytes PseudoTerminal::ReadAvailable() {
  Bytes got;
  for (;;) {
    pollfd readable{master_, POLLIN, 0};
    // A zero timeout makes this drain only what is already waiting.
    if (::poll(&readable, 1, 0) <= 0) return got;
    std::uint8_t chunk[4096];
    const ssize_t n = ::read(master_, chunk, sizeof chunk);
    // Stops on end of data or an error, for example after the slave hung up.
    if (n <= 0) return got;
    got.insert(got.end(), chunk, chunk + n);
  }
}

void PseudoTerminal::CloseMaster() {
  // Setting -1 makes a second call, as from the destructor after an explicit close, do nothing.
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

SlaveSide::SlaveSide(const std::string& path)
    : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
  if (fd_ < 0) throw std::runtime_error("cannot open " + path);
}

SlaveSide::~SlaveSide() {
  ::close(fd_);
}

std::size_t SlaveSide::WaitingInput() const {
  int waiting = 0;
  ::ioctl(fd_, FIONREAD, &waiting);
  return static_cast<std::size_t>(waiting);
}

ComPortVariable::ComPortVariable(int portNumber, const std::string& path)
    : name_("QF40_COM" + std::to_string(portNumber)) {
  // Remembers any existing value, so the destructor can put it back rather than unset it.
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  ::setenv(name_.c_str(), path.c_str(), 1);
}

ComPortVariable::~ComPortVariable() {
  if (previous_) {
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

MessageSink MessageLog::Sink() {
  return [this](const PortMessage& message) {
    {
      // The message is appended under the lock, and waiters are notified after it is released.
      std::lock_guard lock(mutex_);
      messages_.push_back(message);
    }
    added_.notify_all();
  };
}

std::vector<PortMessage> MessageLog::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

bool MessageLog::WaitForCount(std::size_t count, std::chrono::milliseconds wait) const {
  std::unique_lock lock(mutex_);
  // The predicate covers spurious wakeups and a count that was already reached before the call.
  return added_.wait_for(lock, wait, [&] { return messages_.size() >= count; });
}

std::string Describe(const PortMessage& message) {
  return "{text \"" + message.text + "\", caption \"" + message.caption + "\", " +
         (message.icon == PortMessage::Icon::Error ? "error" : "information") + ", detail \"" +
         message.detail + "\"}";
}

bool SameMessage(const PortMessage& a, const PortMessage& b) {
  // Only the four displayed fields are compared, matching what Describe prints.
  return a.text == b.text && a.caption == b.caption && a.icon == b.icon && a.detail == b.detail;
}

}  // namespace qf40::serial::testing
