/*
 * Implements SerialPort on top of its Impl. Public calls take deviceMutex while they work on the
 * device and collect user messages in an Outbox, which goes to the MessageRelay only after the
 * lock is released. The device to open is the path chosen with SelectDevicePath or, without one,
 * the port number's device. pathMutex guards that choice and the path last opened. Closing raises
 * the write-abort eventfd before it waits for deviceMutex, so a send blocked in a write lets the
 * lock go. Received bytes and the lost-device flag live in the shared receive buffer, which
 * readers query without deviceMutex.
 */
#include "serial/serial_port.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "serial/comm_device.h"
#include "serial/diagnostics.h"
#include "serial/serial_port_impl.h"

namespace qf40::serial {

void SerialPort::Impl::OpenPort(const LineSettings& requested, Outbox& out) {
  // Callers close first; a port still open here would otherwise leak its device and thread.
  if (open.load()) CommClose();

  // Both are cleared before every attempt, so a reason left by an earlier failed open never shows
  // for this one.
  lastFailure.store(OpenFailure::None);
  failureReason.clear();
  const std::string path = ChosenDevicePath();
  // The path is recorded before the attempt, so OpenResult and DevicePath name the device even
  // when the open fails.
  SetDevicePath(path);
  settings = requested;
  // A value cast from outside the enum is refused by the line settings; it has no rate.
  const bool knownBaud = static_cast<std::size_t>(requested.baud) < kBaudRates.size();
  // BaudRate reads 0 for such a value.
  baudRate.store(knownBaud ? BaudRateOf(requested.baud) : 0);

  // This also zeroes the count and forgets a lost device, so readers see an empty buffer for the
  // new session.
  if (!buffer.ObtainCleared()) {
    lastFailure.store(OpenFailure::Other);
    failureReason = "out of memory";
    out.push_back(MemoryErrorMessage());
    return;
  }
  // Whatever CommOpen put in out comes first, and the general message carrying failureReason
  // follows it.
  if (!CommOpen(path, out)) out.push_back(CannotOpenComPortMessage(failureReason));
  // Each message of this attempt is stamped with the path and failure kind, so the sink can word
  // it in the user's own language.
  for (PortMessage& message : out) {
    message.devicePath = path;
    message.failure = lastFailure.load();
  }
}

std::string SerialPort::Impl::ChosenDevicePath() const {
  {
    // A path chosen by SelectDevicePath wins over the port number. The lock covers only the read
    // of chosenPath.
    std::lock_guard lock(pathMutex);
    if (chosenPath) return *chosenPath;
  }
  return DevicePathForPort(currentPortNumber.load());
}

bool SerialPort::Impl::MarkDeviceLost(int error) {
  // The buffer answers true only for the first call after an open, so the debug line and the
  // caller's message appear once per lost device.
  if (!buffer.MarkDeviceLost()) return false;
  DebugLine("%s: device lost (errno %d)", CurrentDevicePath().c_str(), error);
  return true;
}

void SerialPort::Impl::SetDevicePath(const std::string& path) {
  std::lock_guard lock(pathMutex);
  devicePath = path;
}

std::string SerialPort::Impl::CurrentDevicePath() const {
  std::lock_guard lock(pathMutex);
  return devicePath;
}

SerialPort::SerialPort(MessageSink sink) : impl_(std::make_unique<Impl>()) {
  DebugEnabled();
  // The sink is installed before anything here can raise a message.
  impl_->messages.SetSink(std::move(sink));
  // Without it a write at 38400 baud can still block a close; everything else works.
  impl_->abortWriteFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (impl_->abortWriteFd < 0)
    DebugLine("no eventfd to end blocked writes: %s", std::strerror(errno));
}

SerialPort::~SerialPort() {
  // ClosePort runs while abortWriteFd is still open, because a close raises the write abort
  // through it first.
  ClosePort();
  if (impl_->abortWriteFd >= 0) ::close(impl_->abortWriteFd);
}

void SerialPort::SetCurrentPortNumber(int portNumber) {
  // An out-of-range number leaves both the number and any chosen path as they were.
  if (portNumber < 1 || portNumber > 8) {
    DebugLine("port number %d ignored: ports are 1 to 8", portNumber);
    return;
  }
  std::lock_guard lock(impl_->pathMutex);
  impl_->currentPortNumber.store(portNumber);
  // Choosing a number forgets the chosen path, so the next open uses this number's device.
  impl_->chosenPath.reset();
}

void SerialPort::SelectDevicePath(std::string path) {
  std::lock_guard lock(impl_->pathMutex);
  impl_->chosenPath = std::move(path);
}

int SerialPort::CurrentPortNumber() const {
  return impl_->currentPortNumber.load();
}

OpenResult SerialPort::OpenPort(const qf40::LineSettings& settings) {
  Impl::Outbox out;
  OpenResult result;
  {
    std::lock_guard lock(impl_->deviceMutex);
    impl_->OpenPort(settings, out);
    // The result is copied while deviceMutex is still held, so another open cannot change
    // lastFailure or failureReason between the attempt and the copy.
    result = {impl_->lastFailure.load(), impl_->failureReason, impl_->CurrentDevicePath()};
  }
  // Messages are emitted after the lock is released, so a sink call never holds deviceMutex and
  // never keeps an open, send or close waiting.
  for (const PortMessage& message : out) impl_->messages.Emit(message);
  return result;
}

OpenResult SerialPort::OpenDevice(const std::string& path, const qf40::LineSettings& settings) {
  SelectDevicePath(path);
  return OpenPort(settings);
}

void SerialPort::ClosePort() {
  // A send blocked in a write holds deviceMutex: end it first.
  impl_->RaiseWriteAbort();
  std::lock_guard lock(impl_->deviceMutex);
  // The abort is lowered once the lock is held. Per closesWaiting, it stays raised while another
  // close still waits.
  impl_->ClearWriteAbort();
  // Closing a port that is not open does nothing more.
  if (impl_->fd < 0) return;
  impl_->CommClose();
}

bool SerialPort::IsOpen() const {
  return impl_->open.load();
}

OpenFailure SerialPort::LastOpenFailure() const {
  return impl_->lastFailure.load();
}

bool SerialPort::DeviceLost() const {
  return impl_->buffer.DeviceLost();
}

bool SerialPort::Receiving() const {
  return impl_->receiving.load();
}

bool SerialPort::SendBytes(const std::uint8_t* data, std::uint32_t count) {
  // A null pointer with count 0 goes on to CommWrite as an empty send.
  if (data == nullptr && count > 0) return false;
  Impl::Outbox out;
  bool sent = false;
  {
    std::lock_guard lock(impl_->deviceMutex);
    // A lost device has been reported once; the sends that follow fail quietly.
    if (impl_->fd < 0 || impl_->buffer.DeviceLost()) return false;
    // Anything CommWrite adds to out is emitted after the lock is released, like the messages of
    // an open.
    sent = impl_->CommWrite(data, count, out);
  }
  for (const PortMessage& message : out) impl_->messages.Emit(message);
  return sent;
}

void SerialPort::EndBlockedSend() {
  // This is the same raise-then-lock step as ClosePort, without the close. Once the lock is held,
  // the blocked send has ended and the abort is lowered.
  impl_->RaiseWriteAbort();
  std::lock_guard lock(impl_->deviceMutex);
  impl_->ClearWriteAbort();
}

void SerialPort::DrainOutput() {
  std::lock_guard lock(impl_->deviceMutex);
  // A drain is skipped on a lost device, just as sends are.
  if (impl_->fd < 0 || impl_->buffer.DeviceLost()) return;
  DrainDevice(impl_->fd);
}

void SerialPort::ResetReceived() {
  // Only the count goes back to 0. The old bytes stay until appends write over them from offset 0.
  impl_->buffer.ResetCount();
}

std::int32_t SerialPort::ReceivedCount() const {
  return impl_->buffer.Count();
}

bool SerialPort::WaitReceived(std::int32_t count, std::chrono::milliseconds timeout) {
  return impl_->buffer.WaitForCount(count, timeout);
}

void SerialPort::ReadBuffer(std::size_t offset, std::uint8_t* dest, std::size_t size) const {
  // Bytes outside the block, or before the first open obtained it, read as 0.
  impl_->buffer.Read(offset, dest, size);
}

std::array<std::uint8_t, kReceiveBufferSize> SerialPort::ReceiveBuffer() const {
  return impl_->buffer.Snapshot();
}

std::uint32_t SerialPort::BaudRate() const {
  return impl_->baudRate.load();
}

std::string SerialPort::DevicePath() const {
  return impl_->CurrentDevicePath();
}

void SerialPort::SetMessageSink(MessageSink sink) {
  impl_->messages.SetSink(std::move(sink));
}

}  // namespace qf40::serial
