#include "link/site_upload.h"

#include <algorithm>
#include <utility>

#include "link/serial_link.h"
#include "protocol/clock.h"

namespace qf40 {

SiteUpload::SiteUpload(std::vector<PanelJob> jobs, int retries)
    : jobs_(std::move(jobs)), retries_(retries), states_(jobs_.size()) {}

SiteUpload::~SiteUpload() {
  RequestStop();
  for (std::thread& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void SiteUpload::Start() {
  threads_.reserve(jobs_.size());
  for (std::size_t panel = 0; panel < jobs_.size(); ++panel) {
    threads_.emplace_back(&SiteUpload::RunPanel, this, panel);
  }
}

void SiteUpload::RequestStop() {
  stop_.store(true);
}

namespace {

// Of two failed tries, the one that tells more: one that reached the panel over one whose port
// did not open (which sent nothing), then the one with more slots; a tie goes to the later.
bool ToldMore(const PanelState& later, const PanelState& earlier) {
  const bool laterOpened = !later.openFailure;
  const bool earlierOpened = !earlier.openFailure;
  if (laterOpened != earlierOpened) return laterOpened;
  return later.report.slotsAcknowledged >= earlier.report.slotsAcknowledged;
}

}  // namespace

void SiteUpload::RunPanel(std::size_t panel) {
  const auto start = std::chrono::steady_clock::now();
  PanelState state;
  PanelState mostTelling;
  int mostSlots = 0;
  for (;;) {
    ++state.tries;
    TryOnce(panel, state);
    mostSlots = std::max(mostSlots, state.report.slotsAcknowledged);
    if (state.tries == 1 || ToldMore(state, mostTelling)) mostTelling = state;
    const bool again = !state.Succeeded() &&
                       state.report.status != protocol::UploadStatus::Stopped &&
                       state.tries <= retries_ && !stop_.load();
    if (!again) break;
  }
  // A retry can know less than the try before it (an unplugged panel cannot even be opened
  // again): a failed panel ends with the try that got furthest and why it ended, so that the
  // summary never says nothing was sent to a panel that took slots.
  const bool failed = !state.Succeeded() && state.report.status != protocol::UploadStatus::Stopped;
  PanelState end = failed ? mostTelling : state;
  end.report.slotsAcknowledged = mostSlots;
  end.tries = state.tries;
  end.finished = true;
  end.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - start);
  Publish(panel, end);
}

void SiteUpload::TryOnce(std::size_t panel, PanelState& state) {
  const PanelJob& job = jobs_[panel];
  state.report = {};
  state.openFailure.reset();
  state.deviceLost = false;
  Publish(panel, state);

  // Each panel's outcome says what happened; no message of its port goes anywhere else.
  serial::SerialPort port([](const serial::PortMessage&) {});
  const serial::OpenResult opened = port.OpenDevice(job.device, kPortDefaults);
  if (!opened.Opened()) {
    state.openFailure = opened;
    state.report.status = protocol::UploadStatus::NoResponse;
    Publish(panel, state);
    return;
  }
  SerialLink link(port);
  protocol::SteadyClock clock;
  protocol::UploadEngine engine(job.table, job.values);
  protocol::UploadCallbacks callbacks;
  callbacks.progress = [&](const protocol::UploadReport& report) {
    state.report = report;
    Publish(panel, state);
  };
  callbacks.stopRequested = [this] { return stop_.load(); };
  state.report = protocol::RunUpload(engine, link, clock, callbacks);
  state.deviceLost = port.DeviceLost();
  port.ClosePort();
}

void SiteUpload::Publish(std::size_t panel, const PanelState& state) {
  {
    std::lock_guard lock(mutex_);
    states_[panel] = state;
    events_.push_back({panel, state});
    if (state.finished) ++finished_;
  }
  changed_.notify_all();
}

std::vector<PanelEvent> SiteUpload::TakeEvents(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [this] { return !events_.empty(); });
  return std::exchange(events_, {});
}

bool SiteUpload::AllFinished() const {
  std::lock_guard lock(mutex_);
  return finished_ == jobs_.size();
}

std::vector<PanelState> SiteUpload::States() const {
  std::lock_guard lock(mutex_);
  return states_;
}

}  // namespace qf40
