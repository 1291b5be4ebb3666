// The receive buffer shared by the receive thread (appends) and its readers (poll, reset, copy).
// One 4096-byte block for the whole run, so a reader on another thread never sees it released
// across a reopen.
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

  // Obtains the block on first use, then zeroes it and the count. False when memory ran out.
  bool ObtainCleared();

  // Copies a chunk at offset ReceivedCount and raises the count; bytes past the end are dropped.
  // Returns how many were dropped.
  std::size_t Append(const std::uint8_t* data, std::size_t size);
  void ResetCount();

  std::int32_t Count() const { return count_.load(std::memory_order_acquire); }
  bool WaitForCount(std::int32_t count, std::chrono::milliseconds timeout) const;

  // Bytes outside the block, or before it was ever obtained, read as 0.
  void Read(std::size_t offset, std::uint8_t* dest, std::size_t size) const;
  Bytes Snapshot() const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable grown_;
  std::unique_ptr<Bytes> bytes_;
  std::atomic<std::int32_t> count_{0};
};

}  // namespace qf40::serial
