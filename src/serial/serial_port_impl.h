// Inner state of SerialPort and the steps of the port's life: CommOpen, CommSetLine, CommClose,
// CommRead, CommWrite and the WatchThread.
#pragma once

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "serial/line_control.h"
#include "serial/port_messages.h"
#include "serial/serial_port.h"
#include "serial/shared_receive_buffer.h"

namespace qf40::serial {

struct SerialPort::Impl {
  // Messages raised while a lock is held wait here and go out after it is released.
  using Outbox = std::vector<PortMessage>;

  // The steps below run with deviceMutex held, except the WatchThread.
  void OpenPort(const LineSettings& requested, Outbox& out);
  bool CommOpen(const std::string& path, Outbox& out);
  bool CommSetLine(int device, const LineSettings& line, std::string& reason);
  std::string ChosenDevicePath() const;
  void CommClose();
  void RestoreLine();
  // Bytes read (never waits for more than the device holds), or -errno when the device failed.
  int CommRead(std::uint8_t* dest, std::uint32_t maximum);
  bool CommWrite(const std::uint8_t* data, std::uint32_t count, Outbox& out);
  void RaiseWriteAbort();
  void ClearWriteAbort();
  void WatchThread(std::string path);

  // True for the first caller only after an open: the user hears of a lost device once. Waiters
  // in WaitReceived give up at once.
  bool MarkDeviceLost(int error);
  void SetDevicePath(const std::string& path);
  std::string CurrentDevicePath() const;

  MessageRelay messages;
  SharedReceiveBuffer buffer;

  // Held by open, close, send and drain, so that the device stays open while one of them uses
  // it; the WatchThread never takes it (a close joins that thread while holding it).
  mutable std::mutex deviceMutex;
  int fd = -1;
  std::optional<termios> lineBefore;  // the device's own settings, put back on every close
  int wakeFd = -1;                    // eventfd through which a close wakes the WatchThread
  // An eventfd for the port's whole life, raised by a close before it waits for deviceMutex:
  // a write that the other end does not take (38400 baud has no deadline) gives up at once.
  int abortWriteFd = -1;
  std::mutex abortMutex;  // raised while closesWaiting > 0
  int closesWaiting = 0;
  std::thread watchThread;
  LineSettings settings;
  std::optional<std::string> chosenPath;  // a device chosen by path rather than by number
  std::uint32_t writeMsPerByte = 0;       // 0: writes have no deadline
  std::string failureReason;

  std::atomic<bool> running{false};
  std::atomic<bool> receiving{false};
  std::atomic<bool> open{false};
  std::atomic<int> currentPortNumber{1};
  std::atomic<std::uint32_t> baudRate{0};
  std::atomic<OpenFailure> lastFailure{OpenFailure::None};

  mutable std::mutex pathMutex;
  std::string devicePath;
};

}  // namespace qf40::serial
