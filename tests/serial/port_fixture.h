// A port whose COM1 is the slave side of a fresh pseudo-terminal, with its messages recorded.
#pragma once

#include <gtest/gtest.h>

#include "serial/pseudo_terminal.h"
#include "serial/serial_port.h"

namespace qf40::serial::testing {

class PortOnPty : public ::testing::Test {
 protected:
  void OpenDefault() { port.OpenPort(19200, 8, kParityNone, kStopOne); }

  // Waits until the count reaches `count`, then returns the buffer bytes below it.
  Bytes ReceivedBytes(std::int32_t count) {
    EXPECT_TRUE(port.WaitReceived(count, kGenerousWait)) << "only " << port.ReceivedCount();
    Bytes bytes(static_cast<std::size_t>(port.ReceivedCount()));
    port.ReadBuffer(0, bytes.data(), bytes.size());
    return bytes;
  }

  PseudoTerminal pty;
  SlaveSide slave{pty.SlavePath()};
  ComPortVariable com1{1, pty.SlavePath()};
  MessageLog log;
  SerialPort port{log.Sink()};
};

}  // namespace qf40::serial::testing
