/*
 * Runs the receive loop on its own thread, which ends when the wrapping StoppableClock is stopped.
 */
#include "protocol/receive_thread.h"

namespace qf40::protocol {

ReceiveThread::ReceiveThread(Port& port, Clock& clock, const KeyTable& table,
                             ReceiveListener& listener)
    : port_(port), clock_(clock), responder_(table), loop_(port, clock_, responder_, listener) {
  thread_ = std::thread([this] { loop_.Run(clock_.Stopped()); });
}

void ReceiveThread::Stop() {
  RequestStop();
  if (!thread_.joinable()) return;
  // Releases a send blocked in the port so the join cannot hang.
  port_.EndBlockedSend();
  thread_.join();
}

}  // namespace qf40::protocol
