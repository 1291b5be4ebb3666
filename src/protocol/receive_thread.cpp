#include "protocol/receive_thread.h"

namespace qf40::protocol {

ReceiveThread::ReceiveThread(Port& port, const KeyTable& table, ReceiveListener& listener)
    : port_(port), responder_(table), loop_(port, clock_, responder_, listener) {
  thread_ = std::thread([this] { loop_.Run(clock_.Stopped()); });
}

void ReceiveThread::Stop() {
  RequestStop();
  if (!thread_.joinable()) return;
  port_.EndBlockedSend();
  thread_.join();
}

}  // namespace qf40::protocol
