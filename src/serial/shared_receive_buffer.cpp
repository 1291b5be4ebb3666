/*
 * Keeps one lazily allocated 4096-byte block, its fill count and a lost-device flag under one
 * mutex. The count and flag are also atomic, so Count and DeviceLost read them without the lock.
 * The receive thread appends through Append, which raises the count only after copying and then
 * signals changed_. WaitForCount sleeps on that signal and also wakes when MarkDeviceLost sets the
 * flag. ObtainCleared resets all three at each open.
 */
#include "serial/shared_receive_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace qf40::serial {

bool SharedReceiveBuffer::ObtainCleared() {
  std::lock_guard lock(mutex_);
  deviceLost_.store(false, std::memory_order_release);
  // The block is allocated once and kept across reopens. On bad_alloc it stays absent with count
  // 0, so Append drops everything and Read returns zeros.
  if (!bytes_) {
    try {
      bytes_ = std::make_unique<Bytes>();
    } catch (const std::bad_alloc&) {
      count_.store(0, std::memory_order_release);
      return false;
    }
  }
  bytes_->fill(0);
  count_.store(0, std::memory_order_release);
  return true;
}

std::size_t SharedReceiveBuffer::Append(const std::uint8_t* data, std::size_t size) {
  std::size_t taken = 0;
  {
    std::lock_guard lock(mutex_);
    // Without a block, every byte is reported as dropped.
    if (!bytes_) return size;
    const auto offset = static_cast<std::size_t>(count_.load(std::memory_order_relaxed));
    // For example, with count 4090 and an 80-byte chunk, 6 bytes are copied and 74 reported
    // dropped. At 4096 nothing more is copied until ResetCount.
    taken = std::min(size, kReceiveBufferSize - offset);
    std::memcpy(bytes_->data() + offset, data, taken);
    // The count rises only after the copy, so every byte below it is in place.
    count_.store(static_cast<std::int32_t>(offset + taken), std::memory_order_release);
  }
  // Waiters are notified only when the count grew, and outside the lock, so a woken waiter does
  // not block on it at once.
  if (taken > 0) changed_.notify_all();
  return size - taken;
}

void SharedReceiveBuffer::ResetCount() {
  std::lock_guard lock(mutex_);
  count_.store(0, std::memory_order_release);
}

bool SharedReceiveBuffer::WaitForCount(std::int32_t count,
                                       std::chrono::milliseconds timeout) const {
  const auto reached = [&] { return count_.load(std::memory_order_relaxed) >= count; };
  std::unique_lock lock(mutex_);
  // The deadline or a lost device also ends the wait. The result still checks the count, so a
  // count reached just as the device went away counts as reached.
  changed_.wait_for(lock, timeout,
                    [&] { return reached() || deviceLost_.load(std::memory_order_relaxed); });
  return reached();
}

bool SharedReceiveBuffer::MarkDeviceLost() {
  {
    std::lock_guard lock(mutex_);
    // The exchange under the lock picks exactly one first caller. Waiters check the flag under the
    // same lock, so the notify below cannot fall between a waiter's check and its sleep.
    if (deviceLost_.exchange(true, std::memory_order_acq_rel)) return false;
  }
  changed_.notify_all();
  return true;
}

bool SharedReceiveBuffer::DeviceLost() const {
  return deviceLost_.load(std::memory_order_acquire);
}

void SharedReceiveBuffer::Read(std::size_t offset, std::uint8_t* dest, std::size_t size) const {
  if (size == 0) return;
  // dest is zeroed first, so any part past the block, or all of it before the block exists, reads
  // as 0.
  std::fill_n(dest, size, std::uint8_t{0});
  std::lock_guard lock(mutex_);
  if (!bytes_ || offset >= kReceiveBufferSize) return;
  // For example, offset 4090 with size 10 copies 6 bytes, and the last 4 stay 0.
  std::memcpy(dest, bytes_->data() + offset, std::min(size, kReceiveBufferSize - offset));
}

SharedReceiveBuffer::Bytes SharedReceiveBuffer::Snapshot() const {
  Bytes copy{};
  Read(0, copy.data(), copy.size());
  return copy;
}

}  // namespace qf40::serial
