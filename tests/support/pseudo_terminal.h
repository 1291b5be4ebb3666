// Pseudo-terminals for tests: the master side plays the device behind a serial port, the slave
// side is what the port (or a simulator's client) opens.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "support/bytes.h"
#include "support/waiting.h"

namespace qf40::test_support {

// One open end of a terminal, read and written with time-outs.
class TerminalEnd {
 public:
  explicit TerminalEnd(int fd) : fd_(fd) {}
  ~TerminalEnd();
  TerminalEnd(const TerminalEnd&) = delete;
  TerminalEnd& operator=(const TerminalEnd&) = delete;

  int Fd() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  void Close();

  // Writes everything; throws when the other side takes nothing for a generous wait.
  void Write(const Bytes& bytes);
  // Reads until `count` bytes came, the wait ended or the other side hung up; returns what came.
  Bytes Read(std::size_t count, std::chrono::milliseconds wait = kGenerousWait);
  // Everything that arrives within `window` (for checking that nothing does).
  Bytes ReadFor(std::chrono::milliseconds window) { return Read(SIZE_MAX, window); }
  // Everything that can be read right now.
  Bytes ReadAvailable();
  // True once the other side has hung up, within `wait`.
  bool WaitForHangUp(std::chrono::milliseconds wait = kGenerousWait);

 private:
  int fd_ = -1;
};

// The master side of a fresh pseudo-terminal; its slave path stands in for a serial device.
class PseudoTerminal : public TerminalEnd {
 public:
  PseudoTerminal();
  const std::string& SlavePath() const { return slavePath_; }
  // The device goes away: the slave side is hung up.
  void CloseMaster() { Close(); }

 private:
  std::string slavePath_;
};

// A terminal device opened the way a serial program opens it: raw, non-blocking, no controlling
// terminal. IsOpen() tells whether the open worked.
class RawTerminal : public TerminalEnd {
 public:
  explicit RawTerminal(const std::string& devicePath);
};

// The slave side opened by the test itself (before a port takes it exclusively), to look at the
// terminal the port configured and at the bytes still waiting for the port.
class SlaveSide : public TerminalEnd {
 public:
  explicit SlaveSide(const std::string& path);
  // Bytes the device sent that no reader has taken yet.
  std::size_t WaitingInput() const;
};

}  // namespace qf40::test_support
