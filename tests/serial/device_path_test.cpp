/*
 * Checks how a COM port number maps to a device path: a nonempty QF40_COM<n> variable wins,
 * otherwise the path is /dev/ttyS<n-1>. Also checks that SerialPort's current port number starts
 * at 1 and ignores values outside 1..8.
 */
#include <gtest/gtest.h>

#include <optional>

#include "serial/serial_port.h"
#include "support/com_port_variable.h"

namespace qf40::serial::testing {
namespace {

using test_support::ComPortVariable;

struct PathCase {
  int port;
  std::optional<std::string> variable;
  std::string expected;
};

TEST(DevicePathForPort, VariableWinsElseTtySOneBelow) {
  const PathCase cases[] = {
      {1, std::nullopt, "/dev/ttyS0"},
      {8, std::nullopt, "/dev/ttyS7"},
      {3, "/dev/ttyUSB0", "/dev/ttyUSB0"},
      {4, "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0",
       "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0"},
      {2, "", "/dev/ttyS1"},  // an empty setting counts as unset
  };
  for (const PathCase& c : cases) {
    ::unsetenv(("QF40_COM" + std::to_string(c.port)).c_str());
    std::optional<ComPortVariable> variable;
    // The optional ends with the iteration, so the variable object lives only for its own case.
    if (c.variable) variable.emplace(c.port, *c.variable);
    EXPECT_EQ(DevicePathForPort(c.port), c.expected) << "COM" << c.port;
  }
}

TEST(CurrentPortNumber, StartsAtOneAndKeepsOnlyPortsOneToEight) {
  SerialPort port;
  EXPECT_EQ(port.CurrentPortNumber(), 1);
  port.SetCurrentPortNumber(8);
  EXPECT_EQ(port.CurrentPortNumber(), 8);
  port.SetCurrentPortNumber(0);
  // Both 0 and 9 are outside 1..8, so 8 stays.
  port.SetCurrentPortNumber(9);
  EXPECT_EQ(port.CurrentPortNumber(), 8);
}

}  // namespace
}  // namespace qf40::serial::testing
