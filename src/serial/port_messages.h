// The texts the port shows the user, and the relay that hands them to the window's sink.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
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

// Hands messages to the installed sink. The sink is called outside the relay's lock, so emitters
// on several threads never wait for each other; only SetSink waits, for the calls of the sink it
// replaces, so that the sink's owner may be destroyed as soon as SetSink returns.
class MessageRelay {
 public:
  void SetSink(MessageSink sink);
  void Emit(const PortMessage& message) const;

 private:
  class Call;
  std::optional<Call> BeginCall() const;
  void EndCall(std::uint64_t generation) const;

  mutable std::mutex mutex_;
  mutable std::condition_variable callEnded_;
  MessageSink sink_;
  std::uint64_t generation_ = 0;     // raised by every SetSink
  mutable int callsOfCurrent_ = 0;   // calls of sink_ still running
  mutable int callsOfReplaced_ = 0;  // calls of sinks that SetSink replaced, still running
};

}  // namespace qf40::serial
