/*
 * Builds the PortMessage values the serial port raises for failed opens, memory, watch-thread and
 * communication errors, and relays them to one installed sink. Emit uses BeginCall to copy the
 * sink under the lock and count the call, then runs the copy outside the lock, and the Call's
 * destructor reports the end through EndCall. SetSink swaps the sink, raises the generation and
 * moves the running-call count to the replaced counter, then waits until every call of a replaced
 * sink has ended. The generation lets EndCall decide which counter a finished call belongs to.
 */
#include "serial/port_messages.h"

#include <cstdio>
#include <utility>

namespace qf40::serial {

// None and Other have no text of their own and fall out of the switch to the general reason below,
// as does any value cast from outside the enum.
std::string OpenFailureReason(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::NoSuchDevice:
      return "no such device";
    case OpenFailure::InUse:
      return "in use by another program";
    case OpenFailure::PermissionDenied:
      return "permission denied — the user needs to be in the dialout group";
    case OpenFailure::NotSerialDevice:
      return "not a serial device";
    case OpenFailure::UserTerminal:
      return "the user's terminal or the console, not a serial port";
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
  // The detail stays empty because running out of memory has no system reason to show beneath the
  // text.
  return {"記憶體錯誤", "錯誤", PortMessage::Icon::Information, "", PortMessage::Kind::OutOfMemory};
}

PortMessage CantOpenMessage(const std::string& devicePath, const std::string& reason) {
  // The caption stays empty, so the platform's default caption is shown, and the open's reason
  // goes into the detail.
  return {"Can't open " + devicePath + "!", "", PortMessage::Icon::Error, reason,
          PortMessage::Kind::OpenFailed};
}

PortMessage CannotOpenComPortMessage(const std::string& reason) {
  return {"無法開啟 COM 連接埠", "錯誤", PortMessage::Icon::Information, reason,
          PortMessage::Kind::OpenFailed};
}

PortMessage CantCreateWatchThreadMessage(const std::string& reason) {
  return {"Can't Create Watch Thread!", "", PortMessage::Icon::Error, reason,
          PortMessage::Kind::WatchThreadFailed};
}

PortMessage CommErrorMessage(unsigned code, const std::string& detail) {
  // Kind keeps its default, CommError, and devicePath stays empty. For example, code 5 gives the
  // text "<CE-5>".
  return {"<CE-" + std::to_string(code) + ">", "", PortMessage::Icon::Information, detail};
}

PortMessage DeviceLostMessage(unsigned code, const std::string& devicePath,
                              const std::string& cause) {
  // This starts from a communication error so the text reads "<CE-code>", then sets the kind and
  // the device. For example, code 5, "/dev/ttyUSB0" and "device disconnected" give the detail
  // "/dev/ttyUSB0: device disconnected. Reading has stopped; …".
  PortMessage message = CommErrorMessage(code, devicePath + ": " + cause +
                                                   ". Reading has stopped; choose the port again "
                                                   "once the device is back.");
  message.kind = PortMessage::Kind::DeviceLost;
  message.devicePath = devicePath;
  return message;
}

// One running call of the installed sink. It calls a copy, so that SetSink may replace the sink
// meanwhile, and lets go of that copy before the call counts as ended: nothing of a replaced sink
// outlives SetSink.
class MessageRelay::Call {
 public:
  Call(const MessageRelay& relay, MessageSink sink, std::uint64_t generation)
      : relay_(relay), sink_(std::move(sink)), generation_(generation) {}
  ~Call() {
    // The copy is dropped before EndCall, so when SetSink's wait ends, this call no longer holds
    // anything of the replaced sink, captures included.
    sink_ = nullptr;
    relay_.EndCall(generation_);
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  void operator()(const PortMessage& message) const { sink_(message); }

 private:
  const MessageRelay& relay_;
  MessageSink sink_;
  std::uint64_t generation_;
};

void MessageRelay::SetSink(MessageSink sink) {
  MessageSink replaced;  // destroyed after the lock is released, whatever its captures do then
  std::unique_lock lock(mutex_);
  // The old sink moves into `replaced` instead of dying here, which keeps its destructor out of
  // the locked section.
  replaced = std::exchange(sink_, std::move(sink));
  ++generation_;
  // Calls already counted belong to the sink just replaced. Their count moves over, and the raised
  // generation sends their EndCall to callsOfReplaced_.
  callsOfReplaced_ += std::exchange(callsOfCurrent_, 0);
  // This also waits for calls of older sinks. After two quick SetSinks, both counts have been
  // added together.
  callEnded_.wait(lock, [this] { return callsOfReplaced_ == 0; });
}

void MessageRelay::Emit(const PortMessage& message) const {
  // BeginCall is empty when no sink is installed. The Call is destroyed when this if statement
  // ends, after the sink has returned.
  if (const std::optional<Call> call = BeginCall()) {
    (*call)(message);
    return;
  }
  // Nobody listens yet: the user of a terminal still learns what happened.
  std::fprintf(stderr, "%s%s%s%s%s\n", message.caption.empty() ? "" : message.caption.c_str(),
               message.caption.empty() ? "" : ": ", message.text.c_str(),
               message.detail.empty() ? "" : " — ", message.detail.c_str());
}

std::optional<MessageRelay::Call> MessageRelay::BeginCall() const {
  std::lock_guard lock(mutex_);
  if (!sink_) return std::nullopt;
  MessageSink copy = sink_;  // may throw: before the call is counted
  ++callsOfCurrent_;
  // The Call keeps the generation it started under. EndCall compares that value to find the
  // counter it leaves.
  return std::optional<Call>(std::in_place, *this, std::move(copy), generation_);
}

void MessageRelay::EndCall(std::uint64_t generation) const {
  std::lock_guard lock(mutex_);
  // A call whose generation still matches ran on the current sink. Any other call was moved to
  // callsOfReplaced_ by a SetSink in between.
  --(generation == generation_ ? callsOfCurrent_ : callsOfReplaced_);
  // Every waiting SetSink is woken, and each one rechecks its own condition.
  callEnded_.notify_all();
}

}  // namespace qf40::serial
