// The test dialog's receive thread: it plays the attached device with a snapshot of the key table
// and shows what it sees through steps run on the UI thread.
#pragma once

#include <memory>

#include "model/key_record.h"
#include "protocol/port.h"
#include "protocol/receive_thread.h"
#include "protocol/synchronized_steps.h"

namespace app {

class TestDialog;

class TestDialogReceiver final : public qf40::protocol::ReceiveListener {
 public:
  // Starts at once, keeping time on `clock`; ShowArriving and MatchChunk of `dialog` run on its
  // thread.
  TestDialogReceiver(qf40::protocol::Port& port, qf40::protocol::Clock& clock,
                     const qf40::KeyTable& table, TestDialog& dialog);
  // Lets a step that waits for the UI go, drops queued steps, and joins the thread.
  ~TestDialogReceiver() override;
  TestDialogReceiver(const TestDialogReceiver&) = delete;
  TestDialogReceiver& operator=(const TestDialogReceiver&) = delete;

  void ShowArriving(std::span<const std::uint8_t> chunk) override;
  void ShowMatch(std::span<const std::uint8_t> chunk,
                 const qf40::protocol::ChunkAnswer& answer) override;

 private:
  TestDialog* dialog_;
  qf40::protocol::SynchronizedSteps steps_;
  std::unique_ptr<qf40::protocol::ReceiveThread> thread_;
};

}  // namespace app
