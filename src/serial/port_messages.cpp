#include "serial/port_messages.h"

#include <cstdio>
#include <utility>

namespace qf40::serial {

std::string OpenFailureReason(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::NoSuchDevice:
      return "no such device";
    case OpenFailure::InUse:
      return "in use by another program";
    case OpenFailure::PermissionDenied:
      return "permission denied — the user needs to be in the dialout group";
    case OpenFailure::LineSettings:
      return "the device refused the line settings";
    case OpenFailure::Thread:
      return "the receive thread could not be started";
    case OpenFailure::None:
    case OpenFailure::Other:
      break;
  }
  return "the device could not be opened";
}

PortMessage MemoryErrorMessage() {
  return {"記憶體錯誤", "錯誤", PortMessage::Icon::Information, ""};
}

PortMessage CantOpenMessage(const std::string& devicePath, const std::string& reason) {
  return {"Can't open " + devicePath + "!", "", PortMessage::Icon::Error, reason};
}

PortMessage CannotOpenComPortMessage(const std::string& reason) {
  return {"無法開啟 COM 連接埠", "錯誤", PortMessage::Icon::Information, reason};
}

PortMessage CantCreateWatchThreadMessage(const std::string& reason) {
  return {"Can't Create Watch Thread!", "", PortMessage::Icon::Error, reason};
}

PortMessage CommErrorMessage(unsigned code, const std::string& detail) {
  return {"<CE-" + std::to_string(code) + ">", "", PortMessage::Icon::Information, detail};
}

PortMessage DeviceLostMessage(unsigned code, const std::string& devicePath,
                              const std::string& cause) {
  return CommErrorMessage(code, devicePath + ": " + cause +
                                    ". Reading has stopped; choose the port again once the "
                                    "device is back.");
}

void MessageRelay::SetSink(MessageSink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void MessageRelay::Emit(const PortMessage& message) const {
  MessageSink sink;
  {
    std::lock_guard lock(mutex_);
    sink = sink_;
  }
  if (sink) {
    sink(message);
    return;
  }
  // Nobody listens yet: the user of a terminal still learns what happened.
  std::fprintf(stderr, "%s%s%s%s%s\n", message.caption.empty() ? "" : message.caption.c_str(),
               message.caption.empty() ? "" : ": ", message.text.c_str(),
               message.detail.empty() ? "" : " — ", message.detail.c_str());
}

}  // namespace qf40::serial
