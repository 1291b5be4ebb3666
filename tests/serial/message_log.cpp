/*
 * Collects PortMessages for later checks. Sink returns a callback that appends under the mutex and
 * then wakes waiters; Messages copies the list, and WaitForCount blocks until enough messages
 * arrived or the wait ran out. Describe and SameMessage both work over text, caption, icon,
 * detail, device path and failure; kind is in neither.
 */
#include "serial/message_log.h"

namespace qf40::serial::testing {

MessageSink MessageLog::Sink() {
  // Captures this, so the MessageLog must outlive every sink handed out.
  return [this](const PortMessage& message) {
    {
      std::lock_guard lock(mutex_);
      messages_.push_back(message);
    }
    added_.notify_all();
  };
}

std::vector<PortMessage> MessageLog::Messages() const {
  std::lock_guard lock(mutex_);
  return messages_;
}

bool MessageLog::WaitForCount(std::size_t count, std::chrono::milliseconds wait) const {
  std::unique_lock lock(mutex_);
  // The predicate guards against spurious wakeups; the result is false if the count is still short
  // when the wait ends.
  return added_.wait_for(lock, wait, [&] { return messages_.size() >= count; });
}

std::string Describe(const PortMessage& message) {
  return "{text \"" + message.text + "\", caption \"" + message.caption + "\", " +
         (message.icon == PortMessage::Icon::Error ? "error" : "information") + ", detail \"" +
         message.detail + "\", device \"" + message.devicePath + "\", failure " +
         std::to_string(static_cast<int>(message.failure)) + "}";
}

bool SameMessage(const PortMessage& a, const PortMessage& b) {
  return a.text == b.text && a.caption == b.caption && a.icon == b.icon && a.detail == b.detail &&
         a.devicePath == b.devicePath && a.failure == b.failure;
}

}  // namespace qf40::serial::testing
