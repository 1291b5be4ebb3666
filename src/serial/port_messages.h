// The texts the port shows the user, and the relay that hands them to the window's sink.
#pragma once

#include <mutex>
#include <string>

#include "serial/serial_port.h"

namespace qf40::serial {

// The reason of a failed open, as the user reads it under the message.
std::string OpenFailureReason(OpenFailure failure);

PortMessage MemoryErrorMessage();  // "記憶體錯誤"
PortMessage CantOpenMessage(const std::string& devicePath, const std::string& reason);
PortMessage CannotOpenComPortMessage(const std::string& reason);  // "無法開啟 COM 連接埠"
PortMessage CantCreateWatchThreadMessage(const std::string& reason);
PortMessage CommErrorMessage(unsigned code, const std::string& detail);  // "<CE-%u>"
// The one message about a device that stopped working while open; `cause` as the user reads it.
PortMessage DeviceLostMessage(unsigned code, const std::string& devicePath,
                              const std::string& cause);

// Hands messages to the installed sink outside any lock of its own, so a sink that takes a while
// never blocks another thread's SetSink.
class MessageRelay {
 public:
  void SetSink(MessageSink sink);
  void Emit(const PortMessage& message) const;

 private:
  mutable std::mutex mutex_;
  MessageSink sink_;
};

}  // namespace qf40::serial
