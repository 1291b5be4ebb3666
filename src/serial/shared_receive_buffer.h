// The receive buffer shared by the receive thread (appends) and its readers (poll, reset, copy,
// wait). One 4096-byte block for the whole run, so a reader on another thread never sees it
// released across a reopen.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "serial/serial_port.h"

namespace qf40::serial {

class SharedReceiveBuffer {
 public:
  using Bytes = std::array<std::uint8_t, kReceiveBufferSize>;

  // Obtains the block on first use, then zeroes it and the count and forgets a lost device.
  // False when memory ran out.
  bool ObtainCleared();

  // Copies a chunk at offset ReceivedCount and raises the count; bytes past the end are dropped.
  // Returns how many were dropped.
  std::size_t Append(const std::uint8_t* data, std::size_t size);
  void ResetCount();

  std::int32_t Count() const { return count_.load(std::memory_order_acquire); }
  // Sleeps until the count reaches `count`, the device is lost or the timeout passes; true when
  // the count was reached.
  bool WaitForCount(std::int32_t count, std::chrono::milliseconds timeout) const;

  // The device went away: nothing more arrives until the next ObtainCleared, so waiters give up
  // at once. True for the first call only, so that the user hears of it once.
  bool MarkDeviceLost();
  bool DeviceLost() const;

  // Bytes outside the block, or before it was ever obtained, read as 0.
  void Read(std::size_t offset, std::uint8_t* dest, std::size_t size) const;
  Bytes Snapshot() const;

 private:
  mutable std::mutex mutex_;
  // Signalled when the count grows and when the device is lost.
  mutable std::condition_variable changed_;
  std::unique_ptr<Bytes> bytes_;
  std::atomic<std::int32_t> count_{0};
  std::atomic<bool> deviceLost_{false};  // written under mutex_, so no waiter misses it
};

}  // namespace qf40::serial
