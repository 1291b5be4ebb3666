// The test transmit against a port and a clock: a press reopens the port with the test's line
// settings, each send writes the frame and reads the answer after fixed waits, and the release
// sends a due release frame and returns the port to its defaults.
#pragma once

#include <optional>
#include <string>

#include "model/line_settings.h"
#include "protocol/clock.h"
#include "protocol/port.h"
#include "protocol/test_frames.h"

namespace qf40::protocol {

struct TestSendInput {
  bool keyCurrent = false;
  Bytes frame;
  bool asciiMode = false;
  std::optional<AdjustDirection> adjust;  // a read-adjust-write instead of a plain send
  int step = 0;
};

struct TestSendOutcome {
  std::optional<std::string> result;  // the new text of the result box; empty: left alone
  bool clamped = false;               // a read-adjust-write cut its value at 255 or 0
};

class TestTransmitter {
 public:
  TestTransmitter(Port& port, Clock& clock) : port_(port), clock_(clock) {}

  // Every press starts from a freshly opened port; without settings (no baud chosen) it stays
  // closed.
  void Press(const std::optional<LineSettings>& settings);
  TestSendOutcome TestSend(const TestSendInput& input);
  void Release();

  // A hold frame went out and its release frame is still due; only a send clears it.
  bool HoldReleasePending() const { return holdReleasePending_; }

 private:
  std::string PlainSend(const Bytes& frame, bool asciiMode);
  TestSendOutcome ReadValueAdjust(const Bytes& frame, AdjustDirection direction, int step);
  Bytes TakeAnswer() const;

  Port& port_;
  Clock& clock_;
  bool holdReleasePending_ = false;
};

}  // namespace qf40::protocol
