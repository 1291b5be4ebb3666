/*
 * Simulates a serial port on a FakeClock. Sends are logged, and a responder can turn each one into
 * arrivals queued in `pending_`. The clock's per-millisecond watcher calls OnTick, which delivers
 * due bytes into a fixed buffer or marks the device lost. Reads and polls count as looks, so a
 * loop that never sleeps aborts the test.
 */
#include "protocol/fake_port.h"

#include <algorithm>

namespace qf40::protocol {

FakePort::FakePort(FakeClock& clock) : clock_(clock) {
  // Advance calls this watcher once for every millisecond step.
  clock_.Watch([this](Tick now) { OnTick(now); });
}

void FakePort::ArriveAfter(std::uint32_t milliseconds, Bytes bytes) {
  pending_.push_back({clock_.Now() + milliseconds, std::move(bytes)});
  // Advance only calls watchers on the next step, so a zero delay is delivered here at once.
  if (milliseconds == 0) OnTick(clock_.Now());
}

void FakePort::HangUpAfter(std::uint32_t milliseconds) {
  pending_.push_back({clock_.Now() + milliseconds, {}, true});
  if (milliseconds == 0) OnTick(clock_.Now());
}

bool FakePort::Open(const LineSettings& settings) {
  // Close logs "close" only when the port was open, so reopening an open port records close then
  // open.
  Close();
  opens_.push_back(settings);
  events_.push_back("open " + std::to_string(BaudRateOf(settings.baud)));
  // A refused open is still logged in opens_ and events_.
  if (refuseOpen_) return false;
  open_ = true;
  lost_ = false;
  settings_ = settings;
  // Each successful open starts with an empty, zeroed buffer.
  buffer_.fill(0);
  count_ = 0;
  return true;
}

void FakePort::Close() {
  if (!open_) return;
  events_.emplace_back("close");
  open_ = false;
  // Arrivals still scheduled are dropped and do not survive into a later open.
  pending_.clear();
}

bool FakePort::Send(std::span<const std::uint8_t> bytes) {
  Bytes sent(bytes.begin(), bytes.end());
  if (!open_ || lost_) {
    events_.push_back("send-failed " + std::to_string(sent.size()));
    return false;
  }
  events_.push_back("send " + std::to_string(sent.size()));
  sent_.push_back(sent);
  sendTimes_.push_back(clock_.Now());
  if (responder_) {
    // Arrival delays count from the tick of this send.
    for (Arrival& arrival : responder_(sent, sent_.size() - 1)) {
      ArriveAfter(arrival.afterMs, std::move(arrival.bytes));
    }
  }
  return true;
}

void FakePort::Drain() {
  events_.emplace_back("drain");
}

void FakePort::ResetReceived() {
  events_.emplace_back("reset");
  // Only the count restarts; old bytes stay until new arrivals overwrite them.
  count_ = 0;
}

// Every look at the port counts against the clock's budget: these are what a stuck loop polls.
bool FakePort::IsOpen() const {
  clock_.CountLook("the port's open state");
  return open_;
}

bool FakePort::DeviceLost() const {
  clock_.CountLook("the port's device state");
  return lost_;
}

std::int32_t FakePort::ReceivedCount() const {
  clock_.CountLook("the received count");
  return count_;
}

void FakePort::ReadReceived(std::size_t offset, std::span<std::uint8_t> dest) const {
  clock_.CountLook("the received bytes");
  for (std::size_t i = 0; i < dest.size(); ++i) {
    // Offsets past the buffer read as zero.
    dest[i] = offset + i < buffer_.size() ? buffer_[offset + i] : 0;
  }
}

bool FakePort::WaitReceived(std::int32_t count, std::chrono::milliseconds timeout) {
  const Tick start = clock_.Now();
  // Each pass advances the fake clock by 1 ms, which runs OnTick, so scheduled arrivals land
  // during the wait; a 50 ms timeout gives up after 50 steps.
  while (count_ < count) {
    if (lost_ || TicksBetween(start, clock_.Now()) >= timeout.count()) return false;
    clock_.Advance(1);
  }
  return true;
}

std::uint32_t FakePort::BaudRate() const {
  return open_ ? BaudRateOf(settings_.baud) : 0;
}

void FakePort::OnTick(Tick now) {
  // Arrivals due now, in the order they were scheduled.
  std::vector<Pending> due;
  std::erase_if(pending_, [&](Pending& p) {
    // The difference is wrap-safe: with due 5 and now 3 it is 0xFFFFFFFE, which is in the upper
    // half, so the arrival is still ahead.
    if (TicksBetween(p.due, now) >= 0x80000000u) return false;  // still ahead
    due.push_back(std::move(p));
    return true;
  });
  for (const Pending& p : due) {
    // Arrivals after a hang-up in the same tick are already erased and are lost.
    if (!open_ || lost_) return;
    if (p.hangUp) {
      lost_ = true;
      events_.emplace_back("lost");
    } else {
      Deliver(p.bytes);
    }
  }
}

void FakePort::Deliver(const Bytes& bytes) {
  for (std::uint8_t byte : bytes) {
    // Once the buffer is full the rest is dropped and the count stays at capacity.
    if (static_cast<std::size_t>(count_) >= buffer_.size()) return;  // a full buffer drops
    buffer_[static_cast<std::size_t>(count_)] = byte;
    ++count_;
  }
}

}  // namespace qf40::protocol
