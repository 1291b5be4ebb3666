/*
 * Maps a port number to a device path: a non-empty QF40_COMn variable wins, otherwise port n is
 * /dev/ttyS(n-1), so port 1 is /dev/ttyS0.
 */
#include <cstdlib>
#include <string>

#include "serial/serial_port.h"

namespace qf40::serial {

std::string DevicePathForPort(int portNumber) {
  const std::string variable = "QF40_COM" + std::to_string(portNumber);
  const char* value = std::getenv(variable.c_str());
  if (value != nullptr && *value != '\0') return value;
  return "/dev/ttyS" + std::to_string(portNumber - 1);
}

}  // namespace qf40::serial
