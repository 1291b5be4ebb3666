/*
 * A test double for Port whose state sits behind one mutex, so a worker thread and the test can
 * use it together. The test calls Arrive to put bytes into a fixed receive buffer and TakeSent to
 * collect the blocks that Send kept. The code under test reads through ReceivedCount, ReadReceived
 * and WaitReceived. Arrive wakes WaitReceived through the condition variable. Open and
 * ResetReceived set the count back to zero but leave the buffer's bytes in place.
 */
#include "protocol/wire_port.h"

#include <utility>

namespace qf40::protocol {

void WirePort::Arrive(const Bytes& bytes) {
  {
    std::lock_guard lock(mutex_);
    for (const std::uint8_t byte : bytes) {
      // Bytes past kReceiveCapacity are lost without notice, so count_ never exceeds the buffer
      // size.
      if (static_cast<std::size_t>(count_) >= buffer_.size()) break;  // a full buffer drops
      buffer_[static_cast<std::size_t>(count_++)] = byte;
    }
  }
  // Notified after the lock is released, so a woken waiter can take the mutex at once; the
  // predicate in WaitReceived checks count_ again.
  arrived_.notify_all();
}

std::vector<WirePort::Bytes> WirePort::TakeSent() {
  std::lock_guard lock(mutex_);
  // Leaves sent_ empty, so a second call with nothing sent in between returns no blocks.
  return std::exchange(sent_, {});
}

LineSettings WirePort::OpenedWith() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

bool WirePort::Open(const LineSettings& settings) {
  std::lock_guard lock(mutex_);
  open_ = true;
  settings_ = settings;
  count_ = 0;
  return true;
}

void WirePort::Close() {
  std::lock_guard lock(mutex_);
  open_ = false;
}

bool WirePort::IsOpen() const {
  std::lock_guard lock(mutex_);
  return open_;
}

bool WirePort::Send(std::span<const std::uint8_t> bytes) {
  std::lock_guard lock(mutex_);
  if (!open_) return false;
  sent_.emplace_back(bytes.begin(), bytes.end());
  return true;
}

void WirePort::ResetReceived() {
  std::lock_guard lock(mutex_);
  count_ = 0;
}

std::int32_t WirePort::ReceivedCount() const {
  std::lock_guard lock(mutex_);
  return count_;
}

void WirePort::ReadReceived(std::size_t offset, std::span<std::uint8_t> dest) const {
  std::lock_guard lock(mutex_);
  for (std::size_t i = 0; i < dest.size(); ++i) {
    // Positions past the buffer read as 0; positions inside it but at or after count_ return
    // whatever an earlier arrival left there.
    dest[i] = offset + i < buffer_.size() ? buffer_[offset + i] : 0;
  }
}

bool WirePort::WaitReceived(std::int32_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // True once count_ reaches count and false on timeout; a count of zero or less is met at once.
  return arrived_.wait_for(lock, timeout, [&] { return count_ >= count; });
}

std::uint32_t WirePort::BaudRate() const {
  std::lock_guard lock(mutex_);
  return open_ ? BaudRateOf(settings_.baud) : 0;
}

}  // namespace qf40::protocol
