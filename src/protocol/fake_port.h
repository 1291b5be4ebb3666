// A port for tests: records what was sent, answers by script on a fake clock, and can refuse to
// open or lose its device at a chosen time.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "protocol/fake_clock.h"
#include "protocol/port.h"

namespace qf40::protocol {

class FakePort final : public Port {
 public:
  using Bytes = std::vector<std::uint8_t>;
  struct Arrival {
    std::uint32_t afterMs = 0;  // after the send (or the scheduling) that caused it
    Bytes bytes;
  };
  // Called for every block sent while open: what arrives in answer, and when.
  using Responder = std::function<std::vector<Arrival>(const Bytes& sent, std::size_t sendIndex)>;

  explicit FakePort(FakeClock& clock);

  void SetResponder(Responder responder) { responder_ = std::move(responder); }
  void ArriveAfter(std::uint32_t milliseconds, Bytes bytes);
  void HangUpAfter(std::uint32_t milliseconds);
  void RefuseOpen(bool refuse) { refuseOpen_ = refuse; }

  // What happened, in order: "open 19200", "close", "send 116", "send-failed 116", "drain",
  // "reset", "lost".
  const std::vector<std::string>& Events() const { return events_; }
  const std::vector<Bytes>& Sent() const { return sent_; }
  const std::vector<Tick>& SendTimes() const { return sendTimes_; }
  const std::vector<LineSettings>& Opens() const { return opens_; }

  bool Open(const LineSettings& settings) override;
  void Close() override;
  bool IsOpen() const override;
  bool DeviceLost() const override;
  bool Send(std::span<const std::uint8_t> bytes) override;
  void Drain() override;
  void ResetReceived() override;
  std::int32_t ReceivedCount() const override;
  void ReadReceived(std::size_t offset, std::span<std::uint8_t> dest) const override;
  bool WaitReceived(std::int32_t count, std::chrono::milliseconds timeout) override;
  std::uint32_t BaudRate() const override;

 private:
  struct Pending {
    Tick due;
    Bytes bytes;  // empty: the device goes away
    bool hangUp = false;
  };
  void OnTick(Tick now);
  void Deliver(const Bytes& bytes);

  FakeClock& clock_;
  Responder responder_;
  bool refuseOpen_ = false;
  bool open_ = false;
  bool lost_ = false;
  LineSettings settings_{};
  std::array<std::uint8_t, kReceiveCapacity> buffer_{};
  std::int32_t count_ = 0;
  std::vector<Pending> pending_;
  std::vector<std::string> events_;
  std::vector<Bytes> sent_;
  std::vector<Tick> sendTimes_;
  std::vector<LineSettings> opens_;
};

}  // namespace qf40::protocol
