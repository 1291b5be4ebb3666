// A port for tests whose other end is the test itself: what the test puts on the wire has
// arrived at once, and what the port sends is kept for the test to take. Safe to use from a
// worker thread and the test at the same time, unlike FakePort.
#pragma once

#include <array>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "protocol/port.h"

namespace qf40::protocol {

class WirePort final : public Port {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // The device's side: bytes that arrive at the port now.
  void Arrive(const Bytes& bytes);
  // Every block sent since the last call, oldest first.
  std::vector<Bytes> TakeSent();
  // The settings of the latest open.
  LineSettings OpenedWith() const;

  bool Open(const LineSettings& settings) override;
  void Close() override;
  bool IsOpen() const override;
  bool DeviceLost() const override { return false; }
  bool Send(std::span<const std::uint8_t> bytes) override;
  void Drain() override {}
  void ResetReceived() override;
  std::int32_t ReceivedCount() const override;
  void ReadReceived(std::size_t offset, std::span<std::uint8_t> dest) const override;
  bool WaitReceived(std::int32_t count, std::chrono::milliseconds timeout) override;
  std::uint32_t BaudRate() const override;

 private:
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  bool open_ = false;
  LineSettings settings_{};
  std::array<std::uint8_t, kReceiveCapacity> buffer_{};
  std::int32_t count_ = 0;
  std::vector<Bytes> sent_;
};

}  // namespace qf40::protocol
