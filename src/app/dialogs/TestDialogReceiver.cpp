// Runs the test dialog's receive thread and hands its steps to the UI thread.
#include "app/dialogs/TestDialogReceiver.h"

#include <QMetaObject>
#include <QPointer>
#include <vector>

#include "app/dialogs/TestDialog.h"

namespace app {

TestDialogReceiver::TestDialogReceiver(qf40::protocol::Port& port, qf40::protocol::Clock& clock,
                                       const qf40::KeyTable& table, TestDialog& dialog)
    : dialog_(&dialog),
      steps_(
          [target = QPointer<TestDialog>(&dialog)](qf40::protocol::SynchronizedSteps::Step step) {
            // Qt drops the call when the dialog is gone; the steps' cancel covers the rest.
            if (target) QMetaObject::invokeMethod(target, std::move(step), Qt::QueuedConnection);
          }) {
  thread_ = std::make_unique<qf40::protocol::ReceiveThread>(port, clock, table, *this);
}

TestDialogReceiver::~TestDialogReceiver() {
  steps_.Cancel();
  thread_->Stop();
}

void TestDialogReceiver::ShowArriving(std::span<const std::uint8_t> chunk) {
  steps_.Run([dialog = dialog_, bytes = std::vector<std::uint8_t>(chunk.begin(), chunk.end())] {
    dialog->ShowArriving(bytes);
  });
}

void TestDialogReceiver::ShowMatch(std::span<const std::uint8_t> chunk,
                                   const qf40::protocol::ChunkAnswer& answer) {
  steps_.Run([dialog = dialog_, bytes = std::vector<std::uint8_t>(chunk.begin(), chunk.end()),
              answer] { dialog->MatchChunk(bytes, answer); });
}

}  // namespace app
