// A port on the slave side of a fresh pseudo-terminal, chosen by path, with its messages
// recorded.
#pragma once

#include <gtest/gtest.h>

#include "serial/message_log.h"
#include "serial/serial_port.h"
#include "support/bytes.h"
#include "support/pseudo_terminal.h"
#include "support/waiting.h"

namespace qf40::serial::testing {

using test_support::Bytes;
using test_support::Eventually;
using test_support::kGenerousWait;
using test_support::PseudoTerminal;
using test_support::Sequence;
using test_support::SlaveSide;
using test_support::ToBytes;

class PortOnPty : public ::testing::Test {
 protected:
  PortOnPty() { port.SelectDevicePath(pty.SlavePath()); }

  OpenResult OpenDefault() { return port.OpenPort(kPortDefaults); }

  // Waits until the count reaches `count`, then returns the buffer bytes below it.
  Bytes ReceivedBytes(std::int32_t count) {
    EXPECT_TRUE(port.WaitReceived(count, kGenerousWait)) << "only " << port.ReceivedCount();
    Bytes bytes(static_cast<std::size_t>(port.ReceivedCount()));
    port.ReadBuffer(0, bytes.data(), bytes.size());
    return bytes;
  }

  PseudoTerminal pty;
  SlaveSide slave{pty.SlavePath()};
  MessageLog log;
  SerialPort port{log.Sink()};
};

}  // namespace qf40::serial::testing
