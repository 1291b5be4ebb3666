// The serial devices present now: USB adapters by their stable by-id names, bare USB and ACM
// devices, and the built-in ports the kernel found a UART behind.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qf40::serial {

// Where devices and their kernel descriptions live; tests point both at a fake tree.
struct DeviceFolders {
  std::filesystem::path dev = "/dev";
  std::filesystem::path sysTty = "/sys/class/tty";
};

struct SerialDevice {
  std::string path;    // what to open and remember: the by-id link when there is one
  std::string label;   // for people: "FTDI FT232R USB UART A6008isP (ttyUSB0)"
  std::string device;  // the kernel's name of the device behind it: "ttyUSB0"
};

// by-id links first (they survive re-plugging), then ttyUSB*, ttyACM* without such a link, then
// the ttyS* that have a UART behind them; numbers in natural order.
std::vector<SerialDevice> ListSerialDevices(const DeviceFolders& folders = {});

// "usb-FTDI_FT232R_USB_UART_A6008isP-if00-port0" -> "FTDI FT232R USB UART A6008isP".
std::string ReadableByIdName(std::string_view linkName);

}  // namespace qf40::serial
