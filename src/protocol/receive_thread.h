// The receive loop on a thread of its own, with a snapshot of the key table, ended and joined
// promptly however it is waiting.
#pragma once

#include <thread>

#include "model/key_record.h"
#include "protocol/chunk_matcher.h"
#include "protocol/port.h"
#include "protocol/receive_loop.h"

namespace qf40::protocol {

class ReceiveThread {
 public:
  // Starts at once; its loop keeps time and sleeps on `clock`. `port`, `clock` and `listener` must
  // outlive the thread (until Stop or destruction).
  ReceiveThread(Port& port, Clock& clock, const KeyTable& table, ReceiveListener& listener);
  ~ReceiveThread() { Stop(); }
  ReceiveThread(const ReceiveThread&) = delete;
  ReceiveThread& operator=(const ReceiveThread&) = delete;

  // Asks the loop to end; it stops sleeping at once (a reply it is writing goes on).
  void RequestStop() { clock_.Stop(); }
  // RequestStop, end a reply blocked in its write, and wait for the thread. A listener that
  // waits for this thread's caller must be released first.
  void Stop();

 private:
  Port& port_;
  StoppableClock clock_;
  ChunkResponder responder_;
  ReceiveLoop loop_;
  std::thread thread_;
};

}  // namespace qf40::protocol
