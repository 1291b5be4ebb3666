// Many uploads at once, each on its own simulated panel: run also under ThreadSanitizer, which
// judges every piece of state the panels' threads and the watching thread share.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "link/site_upload.h"
#include "model/project_document.h"
#include "sim/sim_process.h"
#include "support/temp_dir.h"

namespace qf40::panelsim::test {
namespace {

using protocol::UploadStatus;

PanelJob JobFor(const std::string& device) {
  ProjectDocument document;
  document.NewProject(13, 5);
  return {device, document.Table(), {}};
}

class ManyPanels : public ::testing::Test {
 protected:
  std::string AddPanel(std::vector<std::string> faults = {}) {
    faults.insert(faults.end(), {"--answer-delay", "100"});
    sims_.push_back(std::make_unique<SimProcess>(dir_.path().string(), faults));
    return sims_.back()->FirstLine();
  }

  // Runs to the end as the command line does, taking events until every panel has finished.
  // Stops every upload once a panel reports `stopAtSlots`.
  std::vector<PanelState> RunToEnd(SiteUpload& site, int stopAtSlots = 0) {
    site.Start();
    for (;;) {
      const bool finished = site.AllFinished();
      for (const PanelEvent& event : site.TakeEvents(finished ? 0ms : 100ms)) {
        if (stopAtSlots > 0 && event.state.report.slotsAcknowledged >= stopAtSlots) {
          site.RequestStop();
        }
      }
      if (finished) return site.States();
    }
  }

  test_support::TempDir dir_;
  std::vector<std::unique_ptr<SimProcess>> sims_;
};

TEST_F(ManyPanels, FourPanelsLoadTogetherBesideOneWithoutDevice) {
  std::vector<PanelJob> jobs;
  for (int i = 0; i < 4; ++i) jobs.push_back(JobFor(AddPanel()));
  jobs.push_back(JobFor(dir_.file("unplugged")));
  SiteUpload site(jobs, 1);
  const std::vector<PanelState> states = RunToEnd(site);

  ASSERT_EQ(states.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(states[i].finished);
    EXPECT_EQ(states[i].report.status, UploadStatus::Succeeded);
    EXPECT_EQ(states[i].report.slotsAcknowledged, 64);
    EXPECT_EQ(states[i].tries, 1);
    EXPECT_FALSE(states[i].openFailure);
  }
  ASSERT_TRUE(states[4].openFailure);
  EXPECT_EQ(states[4].openFailure->failure, serial::OpenFailure::NoSuchDevice);
  EXPECT_EQ(states[4].tries, 2) << "a failed panel is tried again";
}

TEST_F(ManyPanels, AStopEndsEveryUploadAfterAWholeFrame) {
  SiteUpload site({JobFor(AddPanel()), JobFor(AddPanel())}, 3);
  const std::vector<PanelState> states = RunToEnd(site, 5);
  for (const PanelState& state : states) {
    EXPECT_EQ(state.report.status, UploadStatus::Stopped);
    EXPECT_GE(state.report.slotsAcknowledged, 5);
    EXPECT_LT(state.report.slotsAcknowledged, 64);
    EXPECT_EQ(state.tries, 1) << "a stopped panel is not tried again";
  }
}

// Unplugged half-way: the retry finds no device, yet the panel took 19 slots and went away,
// which is what the summary must say, with both tries.
TEST_F(ManyPanels, ARetryThatCannotOpenKeepsWhatTheFirstTryReached) {
  SiteUpload site({JobFor(AddPanel({"--hangup-at", "20"})), JobFor(dir_.file("never-there"))}, 1);
  const std::vector<PanelState> states = RunToEnd(site);

  const PanelState& unplugged = states[0];
  EXPECT_EQ(unplugged.tries, 2);
  EXPECT_EQ(unplugged.report.slotsAcknowledged, 19);
  EXPECT_EQ(unplugged.report.status, UploadStatus::NoResponse);
  EXPECT_TRUE(unplugged.deviceLost);
  EXPECT_FALSE(unplugged.openFailure) << "frames were sent to it";
  const PanelState& missing = states[1];
  EXPECT_EQ(missing.tries, 2);
  EXPECT_EQ(missing.report.slotsAcknowledged, 0);
  EXPECT_TRUE(missing.openFailure) << "nothing was ever sent to it";
}

}  // namespace
}  // namespace qf40::panelsim::test
