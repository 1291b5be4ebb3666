// The program-wide serial port: opens a device in raw mode and collects arriving bytes on a
// receive thread into one 4096-byte buffer.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/line_settings.h"

namespace qf40::serial {

inline constexpr std::size_t kReceiveBufferSize = 4096;
inline constexpr std::size_t kReadChunk = 80;

// Why an open failed, so that the user can tell the cases apart.
enum class OpenFailure {
  None,
  NoSuchDevice,
  InUse,
  PermissionDenied,
  NotSerialDevice,
  UserTerminal,  // the controlling terminal or the console: never a port
  LineSettings,
  Thread,
  Other,
};

// How an open ended: the failure kind and the system's reason, for callers to act on without
// reading a message text.
struct OpenResult {
  OpenFailure failure = OpenFailure::None;
  std::string reason;  // "no such device", "in use by another program", ...; empty when open
  std::string devicePath;
  bool Opened() const { return failure == OpenFailure::None; }
  friend bool operator==(const OpenResult&, const OpenResult&) = default;
};

// A message for the user. The window shows it as a message box on the UI thread.
struct PortMessage {
  enum class Icon { Information, Error };
  enum class Kind { OpenFailed, WatchThreadFailed, OutOfMemory, CommError, DeviceLost };
  std::string text;     // "Can't open /dev/ttyS0!", "無法開啟 COM 連接埠", "<CE-5>", ...
  std::string caption;  // "錯誤", or empty for the platform's default caption
  Icon icon = Icon::Information;
  std::string detail;  // the reason of a failed open, shown as informative text
  Kind kind = Kind::CommError;
  std::string devicePath = {};              // the device a failed open or a lost device names
  OpenFailure failure = OpenFailure::None;  // why an open failed, for the user's own language
};
// Called on the thread that raised the message (the receive thread for a lost device), possibly
// on two threads at once: it must return promptly (queue the box, never wait for it or for a
// thread that may remove the sink) and must not call back into the port.
// Without a sink, messages go to stderr.
using MessageSink = std::function<void(const PortMessage&)>;

// Device for COM n: $QF40_COM<n> when set, else /dev/ttyS<n-1>.
std::string DevicePathForPort(int portNumber);

class SerialPort {
 public:
  explicit SerialPort(MessageSink sink = {});
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Port number 1..8 whose device the next OpenPort uses; 1 at start. Forgets a chosen path.
  void SetCurrentPortNumber(int portNumber);
  int CurrentPortNumber() const;
  // The next OpenPort uses this device path instead of a port number's device.
  void SelectDevicePath(std::string path);

  // Closes what is open and opens the chosen device; the user is also told of a failure.
  OpenResult OpenPort(const qf40::LineSettings& settings);
  // SelectDevicePath, then OpenPort.
  OpenResult OpenDevice(const std::string& path, const qf40::LineSettings& settings);
  void ClosePort();
  bool IsOpen() const;
  OpenFailure LastOpenFailure() const;

  // True once the open device went away (unplugged adapter, hung-up line); the user has been told
  // once. Sends then fail quietly until the port is closed and opened again.
  bool DeviceLost() const;
  // True while the receive thread is reading the open device.
  bool Receiving() const;

  // A send waits, with no deadline at 38400 baud, while the device takes no more bytes; a close
  // or EndBlockedSend from another thread ends it.
  bool SendBytes(const std::uint8_t* data, std::uint32_t count);
  void EndBlockedSend();
  void DrainOutput();
  void ResetReceived();
  std::int32_t ReceivedCount() const;

  // Sleeps until ReceivedCount reaches `count`, the device is lost or the timeout passes; true
  // when the count was reached. After false, DeviceLost() tells a lost device from silence.
  bool WaitReceived(std::int32_t count, std::chrono::milliseconds timeout);

  // Copies buffer bytes [offset, offset + size) as they stand now (any offset below 4096).
  void ReadBuffer(std::size_t offset, std::uint8_t* dest, std::size_t size) const;
  std::array<std::uint8_t, kReceiveBufferSize> ReceiveBuffer() const;

  std::uint32_t BaudRate() const;
  std::string DevicePath() const;

  // Replaces where messages go (the window installs its sink after creating the port). Returns
  // once no call of the replaced sink is running, so that its owner may be destroyed right after;
  // hence a sink must not call this itself.
  void SetMessageSink(MessageSink sink);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qf40::serial
