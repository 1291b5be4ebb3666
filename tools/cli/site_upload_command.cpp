#include "site_upload_command.h"

#include <signal.h>

#include <cstdio>

#include "cli_common.h"
#include "site_report.h"

namespace qf40::cli {
namespace {

using namespace std::chrono_literals;

// How often the loop looks for a stop signal while no panel reports.
constexpr auto kSignalLook = 100ms;

// Ctrl+C, SIGTERM, a closed terminal (SIGHUP) and Ctrl+\ (SIGQUIT), held back in every thread
// and taken by the loop, so that each ends with whole frames and the summary.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    sigaddset(&set_, SIGHUP);
    sigaddset(&set_, SIGQUIT);
    pthread_sigmask(SIG_BLOCK, &set_, &previous_);
  }
  ~StopSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  bool Arrived() const {
    const timespec now{0, 0};
    return sigtimedwait(&set_, nullptr, &now) > 0;
  }

 private:
  sigset_t set_{};
  sigset_t previous_{};
};

}  // namespace

int UploadToSite(const std::vector<NamedJob>& jobs, const SiteOptions& options) {
  std::vector<PanelJob> panels;
  std::vector<PanelName> names;
  for (const NamedJob& named : jobs) {
    panels.push_back(named.job);
    names.push_back({named.device, named.file});
  }

  // Blocked before the panels' threads start, so that they inherit the block.
  const StopSignals stopSignals;
  SiteUpload site(std::move(panels), options.retries);
  SiteProgress progress(options.json ? stderr : stdout, names);
  site.Start();
  bool stopping = false;
  for (;;) {
    const bool finished = site.AllFinished();
    const std::vector<PanelEvent> events = site.TakeEvents(finished ? 0ms : kSignalLook);
    progress.Show(events, site.States());
    if (finished) break;
    if (!stopping && stopSignals.Arrived()) {
      stopping = true;
      site.RequestStop();
      PrintError(QStringLiteral("stopping every upload after its current frame"));
    }
  }

  const std::vector<PanelState> states = site.States();
  if (options.json) {
    const std::string text = SummaryJson(names, states);
    std::fwrite(text.data(), 1, text.size(), stdout);
  } else {
    PrintOut(QStringLiteral("\n") + SummaryTable(names, states));
  }
  const bool allSucceeded = std::all_of(states.begin(), states.end(),
                                        [](const PanelState& state) { return state.Succeeded(); });
  return allSucceeded ? kExitOk : kExitFailed;
}

}  // namespace qf40::cli
