#include "protocol/upload_progress.h"

#include <gtest/gtest.h>

#include <thread>

#include "protocol/clock.h"
#include "protocol/fake_clock.h"
#include "protocol/fake_port.h"

namespace qf40::protocol {
namespace {

// The window reads the progress while the upload runs on its own thread and asks it to stop;
// ThreadSanitizer judges the sharing.
TEST(UploadProgress, WindowReadsAndStopsAnUploadOnAnotherThread) {
  UploadProgress progress;
  std::thread uploader([&progress] {
    FakeClock clock;
    FakePort port(clock);
    port.Open(kPortDefaults);
    port.SetResponder([](const FakePort::Bytes& sent, std::size_t) {
      FakePort::Bytes answer(116, 0);
      const std::string identity = "KVX C-M305";
      std::copy(identity.begin(), identity.end(), answer.begin() + 7);
      if (sent[5] != 0xFE) answer = {'O', 'K'};
      return std::vector<FakePort::Arrival>{{40, answer}};
    });
    KeyTable table;
    UploadEngine engine(table, {});
    UploadCallbacks callbacks = progress.Callbacks();
    auto publish = callbacks.progress;
    // Give the reader time to ask for a stop before the fake upload races to its end.
    callbacks.progress = [publish](const UploadReport& r) {
      publish(r);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    progress.Finish(RunUpload(engine, port, clock, callbacks));
  });

  int seen = 0;
  for (;;) {
    const UploadProgress::Snapshot snapshot = progress.Read();
    seen = std::max(seen, snapshot.report.slotsAcknowledged);
    if (seen >= 5) progress.RequestStop();
    if (snapshot.finished) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  uploader.join();
  const UploadProgress::Snapshot end = progress.Read();
  EXPECT_EQ(end.report.status, UploadStatus::Stopped);
  EXPECT_GE(end.report.slotsAcknowledged, 5);
  EXPECT_LT(end.report.slotsAcknowledged, 64);
}

}  // namespace
}  // namespace qf40::protocol
