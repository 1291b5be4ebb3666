// qf40-cli upload to several simulated panels at once, by --port and by --plan: each panel's
// frames byte for byte, one panel's failure beside healthy ones, plan errors that send nothing,
// retries, Ctrl+C.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_runner.h"
#include "cli/upload_expectations.h"
#include "sim/sim_process.h"
#include "support/bytes.h"
#include "support/panel_oracle.h"
#include "support/temp_dir.h"
#include "support/waiting.h"

namespace qf40::cli_test {
namespace {

using panelsim::test::SimProcess;
using namespace qf40::test_support;

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// The summary row of a device: from the device to the end of its line.
// The summary row of `device`: a line that begins with the device and a space, so that
// /dev/pts/1 does not find the row of /dev/pts/12.
std::string RowOf(const std::string& out, const std::string& device) {
  const std::string start = "\n" + device + " ";
  const std::size_t at = out.rfind(start);
  if (at == std::string::npos) return {};
  return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

class Site : public testing::Test {
 protected:
  // Starts a simulated panel with `faults`; returns its device path.
  std::string AddPanel(std::vector<std::string> faults = {}) {
    const std::string record = dir_.file("frames" + std::to_string(panels_.size()) + ".bin");
    // An answer that comes while the uploader still pauses after its frame is not counted; on a
    // machine busy with many panels that pause can run long, so the panels answer late enough.
    faults.insert(faults.end(), {"--record", record, "--answer-delay", "100"});
    auto sim = std::make_unique<SimProcess>(dir_.path().string(), faults);
    const std::string device = sim->FirstLine();
    EXPECT_FALSE(device.empty()) << sim->ErrorOutput();
    panels_.push_back({std::move(sim), record});
    return device;
  }
  Bytes Recorded(std::size_t panel) const {
    const std::string& record = panels_[panel].record;
    return std::filesystem::exists(record) ? ReadFileBytes(record) : Bytes{};
  }
  std::string Write(const std::string& name, const Bytes& file) {
    WriteFileBytes(dir_.file(name), file);
    return dir_.file(name);
  }
  std::string WritePlan(const std::string& text) {
    WriteFileBytes(dir_.file("site.plan"), Bytes(text.begin(), text.end()));
    return dir_.file("site.plan");
  }

  struct Panel {
    std::unique_ptr<SimProcess> sim;
    std::string record;
  };
  TempDir dir_;
  std::vector<Panel> panels_;
};

TEST_F(Site, APlanOfFourPanelsGivesEachTheFramesOfASingleUpload) {
  const Bytes ordinary = Project(0);
  const Bytes advanced = Project(1);
  Write("ordinary.qfe", ordinary);
  std::filesystem::create_directory(dir_.file("more"));
  Write("more/advanced.qfe", advanced);
  std::vector<std::string> devices;
  for (int i = 0; i < 4; ++i) devices.push_back(AddPanel());
  const std::string plan =
      WritePlan("# site A, first floor\n\n" + devices[0] + " ordinary.qfe\n" + devices[1] +
                "\tmore/advanced.qfe\n   # a comment\n" + devices[2] + "  " +
                dir_.file("ordinary.qfe") + "\n" + devices[3] + " more/advanced.qfe");

  const CliResult result = RunCli({"upload", "--plan", plan});
  EXPECT_EQ(result.exitCode, 0) << result.err << result.out;
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(devices[i]);
    const bool isAdvanced = i % 2 == 1;
    EXPECT_EQ(Recorded(i),
              ExpectedFrames(isAdvanced ? advanced : ordinary, isAdvanced, !isAdvanced));
    // Not a terminal: one line per status change and per 16 slots, prefixed with the device.
    EXPECT_NE(result.out.find(devices[i] + ": 載入中...\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find(devices[i] + ": slots acknowledged: 16/64\n"), std::string::npos);
    const std::string row = RowOf(result.out, devices[i]);
    EXPECT_NE(row.find("64/64"), std::string::npos) << row;
    EXPECT_NE(row.find("載入成功"), std::string::npos) << row;
  }
  EXPECT_NE(result.out.find("device"), std::string::npos) << "the summary has its header";
}

// Silence, a wrong identity, a missing device and one unplugged half-way end those panels only.
TEST_F(Site, FailingPanelsLeaveTheOthersAlone) {
  const Bytes file = Project(0);
  const std::string path = Write("p.qfe", file);
  const std::string healthy1 = AddPanel();
  const std::string silent = AddPanel({"--silent-at", "10"});
  const std::string wrong = AddPanel({"--bad-identity"});
  const std::string healthy2 = AddPanel();
  const std::string unplugged = AddPanel({"--hangup-at", "20"});
  const std::string missing = dir_.file("unplugged");

  const CliResult result =
      RunCli({"upload", path, "--port", healthy1, "--port", silent, "--port", wrong, "--port",
              missing, "--port", healthy2, "--port", unplugged});
  EXPECT_EQ(result.exitCode, 1) << result.err;
  EXPECT_EQ(Recorded(0), ExpectedFrames(file, false, true));
  EXPECT_EQ(Recorded(3), ExpectedFrames(file, false, true));
  EXPECT_EQ(Recorded(1).size(), (1 + 10) * kFrame);
  EXPECT_EQ(Recorded(2).size(), 1 * kFrame);
  EXPECT_EQ(Recorded(4).size(), (1 + 20) * kFrame);

  struct Row {
    std::string device;
    const char* slots;
    const char* outcome;
  };
  const Row rows[] = {
      {healthy1, "64/64", "載入成功"}, {silent, "9/64", "介面設備無回應"},
      {wrong, "0/64", "版本錯誤!!"},   {missing, "0/64", "無法開啟 COM 連接埠 (no such device)"},
      {healthy2, "64/64", "載入成功"}, {unplugged, "19/64", "連接埠已中斷"}};
  for (const Row& row : rows) {
    const std::string line = RowOf(result.out, row.device);
    EXPECT_NE(line.find(row.slots), std::string::npos) << line;
    EXPECT_NE(line.find(row.outcome), std::string::npos) << line;
  }
}

TEST_F(Site, APlanWithAProblemSendsNothingToAnyPanel) {
  const std::string good = Write("good.qfe", Project(0));
  Bytes refused = Project(0);
  PutText(refused, kSignatureOffset, "M306");
  Write("refused.qfe", refused);
  const std::string first = AddPanel();
  const std::string second = AddPanel();
  struct Case {
    const char* name;
    std::string plan;
    std::string problem;
  };
  const Case cases[] = {
      {"refused file", first + " good.qfe\n" + second + " refused.qfe\n",
       "site.plan:2: " + dir_.file("refused.qfe") + ": refused: wrong signature"},
      {"repeated device", first + " good.qfe\n\n" + first + " " + good + "\n",
       "site.plan:3: device " + first + " is already on line 1"},
      {"missing file", "# site\n" + first + " good.qfe\n" + second + " gone.qfe\n",
       "site.plan:3: " + dir_.file("gone.qfe") + ": refused: cannot be opened"},
      {"one word", first + "\n", "site.plan:1: want DEVICE FILE"},
      {"no panel", "# nothing yet\n", "site.plan:1: the plan names no panel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult result = RunCli({"upload", "--plan", WritePlan(c.plan)});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(c.problem), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("nothing was sent"), std::string::npos) << result.err;
  }
  const CliResult repeatedPort = RunCli({"upload", good, "--port", first, "--port", first});
  EXPECT_EQ(repeatedPort.exitCode, 2) << repeatedPort.err;
  EXPECT_TRUE(Recorded(0).empty());
  EXPECT_TRUE(Recorded(1).empty());
}

// A link to a panel's terminal names the same panel: two uploads into one panel are refused
// before anything is sent, by --port and by plan.
TEST_F(Site, TwoNamesOfOnePanelSendNothing) {
  const std::string good = Write("good.qfe", Project(0));
  const std::string device = AddPanel();
  std::filesystem::create_symlink(device, dir_.file("panel-link"));
  std::filesystem::create_symlink(dir_.file("panel-link"), dir_.file("by-id"));

  const CliResult byPort =
      RunCli({"upload", good, "--port", dir_.file("panel-link"), "--port", device});
  EXPECT_EQ(byPort.exitCode, 2) << byPort.err;
  EXPECT_NE(byPort.err.find("--port " + device + " names the device of --port " +
                            dir_.file("panel-link") + " again"),
            std::string::npos)
      << byPort.err;
  const CliResult byPlan = RunCli(
      {"upload", "--plan", WritePlan(device + " good.qfe\n" + dir_.file("by-id") + " good.qfe\n")});
  EXPECT_EQ(byPlan.exitCode, 2) << byPlan.err;
  EXPECT_NE(byPlan.err.find("site.plan:2: device " + dir_.file("by-id") + " is already on line 1"),
            std::string::npos)
      << byPlan.err;
  EXPECT_TRUE(Recorded(0).empty());
}

// The plan is outside input: what is not a plan is refused with a reason, every bad line of one
// is reported in a single run, and a byte order mark is no problem.
TEST_F(Site, APlanIsCheckedWholeAsOutsideInput) {
  Write("good.qfe", Project(0));
  const std::string first = AddPanel();
  const std::string second = AddPanel();
  std::filesystem::create_directory(dir_.file("folder.plan"));
  ASSERT_EQ(::mkfifo(dir_.file("fifo.plan").c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string plan;
    std::vector<std::string> problems;
  };
  const std::string nul("a\0b.qfe", 7);
  const Case cases[] = {
      {"folder", dir_.file("folder.plan"), {"folder.plan: is a directory"}},
      {"device", "/dev/zero", {"/dev/zero: is not a regular file"}},
      {"pipe without writer", dir_.file("fifo.plan"), {"fifo.plan: is not a regular file"}},
      {"every bad line",
       WritePlan(first + " good.qfe\nlonely\n" + second + " " + nul + "\n" + first + " good.qfe\n" +
                 second + " gone.qfe\n"),
       {"site.plan:2: want DEVICE FILE", "site.plan:3: a NUL byte",
        "site.plan:4: device " + first + " is already on line 1",
        "site.plan:5: " + dir_.file("gone.qfe") + ": refused: cannot be opened"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Run so that a plan that hangs the tool or fills its memory fails the test instead.
    BackgroundCli upload({"upload", "--plan", c.plan}, dir_.file("out.txt"), dir_.file("err.txt"));
    CliResult result;
    result.exitCode = upload.WaitForExit(std::chrono::seconds(20)).value_or(-1);
    result.err = ReadText(dir_.file("err.txt"));
    EXPECT_EQ(result.exitCode, 2) << result.err;
    std::size_t at = 0;
    for (const std::string& problem : c.problems) {
      at = result.err.find(problem, at);
      EXPECT_NE(at, std::string::npos) << problem << " in order in:\n" << result.err;
    }
    EXPECT_EQ(Count(result.err, "nothing was sent"), c.problems.size()) << result.err;
  }
  EXPECT_TRUE(Recorded(0).empty());
  EXPECT_TRUE(Recorded(1).empty());

  const CliResult withMark =
      RunCli({"upload", "--plan", WritePlan("\xEF\xBB\xBF" + first + " good.qfe\n")});
  EXPECT_EQ(withMark.exitCode, 0) << withMark.err;
  EXPECT_EQ(Recorded(0), ExpectedFrames(Project(0), false, true));
}

// The panel refuses slot 5 twice in its first upload only: the retry loads it.
TEST_F(Site, RetryLoadsAPanelThatFailedOnceAndJsonSaysHowOften) {
  const Bytes file = Project(0);
  const std::string path = Write("p.qfe", file);
  const std::string flaky = AddPanel({"--nak-at", "5:2", "--faulty-uploads", "1"});
  const std::string healthy = AddPanel();

  const CliResult result =
      RunCli({"upload", path, "--port", flaky, "--port", healthy, "--retry", "1", "--json"});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The first try: handshake, slots 1 to 4, slot 5 refused twice; then a whole upload.
  const Bytes expected = ExpectedFrames(file, false, true);
  const Bytes recorded = Recorded(0);
  const std::size_t firstTry = (1 + 4 + 2) * kFrame;
  ASSERT_EQ(recorded.size(), firstTry + expected.size());
  EXPECT_EQ(Bytes(recorded.begin() + static_cast<std::ptrdiff_t>(firstTry), recorded.end()),
            expected);
  EXPECT_EQ(Recorded(1), expected);

  // Only the JSON is on stdout; the progress went to stderr.
  ASSERT_FALSE(result.out.empty());
  EXPECT_EQ(result.out.front(), '[');
  EXPECT_EQ(result.out.find("slots acknowledged"), std::string::npos);
  EXPECT_NE(result.err.find(flaky + ": try 2"), std::string::npos) << result.err;
  EXPECT_EQ(Count(result.out, "\"result\": \"succeeded\""), 2u) << result.out;
  const std::size_t flakyAt = result.out.find("\"device\": \"" + flaky + "\"");
  const std::size_t healthyAt = result.out.find("\"device\": \"" + healthy + "\"");
  ASSERT_NE(flakyAt, std::string::npos);
  ASSERT_NE(healthyAt, std::string::npos);
  EXPECT_NE(result.out.find("\"tries\": 2", flakyAt), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\"tries\": 1", healthyAt), std::string::npos) << result.out;
}

TEST_F(Site, CtrlCStopsEveryUploadAfterAWholeFrameAndShowsTheSummary) {
  const std::string path = Write("p.qfe", Project(0));
  const std::string first = AddPanel();
  const std::string second = AddPanel();
  BackgroundCli upload({"upload", path, "--port", first, "--port", second}, dir_.file("out.txt"),
                       dir_.file("err.txt"));
  ASSERT_TRUE(
      Eventually([&] { return ReadText(dir_.file("out.txt")).find("16/64") != std::string::npos; },
                 std::chrono::seconds(30)))
      << ReadText(dir_.file("out.txt"));
  upload.Signal(SIGINT);
  EXPECT_EQ(upload.WaitForExit(std::chrono::seconds(10)), std::optional<int>(1));

  const std::string out = ReadText(dir_.file("out.txt"));
  for (const std::string& device : {first, second}) {
    EXPECT_NE(RowOf(out, device).find("載入已停止"), std::string::npos) << out;
  }
  // The panel whose progress said 16/64 got at least 16 frames; the other may be a frame behind,
  // and a stop between two slots leaves no frame in flight.
  std::size_t most = 0;
  for (std::size_t panel = 0; panel < 2; ++panel) {
    const std::size_t size = Recorded(panel).size();
    EXPECT_EQ(size % kFrame, 0u) << "a frame was cut";
    EXPECT_GT(size, 0u);
    EXPECT_LT(size, 65 * kFrame);
    most = std::max(most, size);
  }
  EXPECT_GE(most, 16 * kFrame);
}

// A closed terminal and Ctrl+\ end the run as Ctrl+C does: whole frames and the summary.
TEST_F(Site, HangUpAndQuitSignalsAlsoStopWithTheSummary) {
  const std::string path = Write("p.qfe", Project(0));
  for (const int signal : {SIGHUP, SIGQUIT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const std::size_t panel = panels_.size();
    const std::string first = AddPanel();
    const std::string second = AddPanel();
    const std::string outPath = dir_.file("out" + std::to_string(signal) + ".txt");
    BackgroundCli upload({"upload", path, "--port", first, "--port", second}, outPath,
                         dir_.file("err.txt"));
    ASSERT_TRUE(
        Eventually([&] { return ReadText(outPath).find(second + ": 載入中") != std::string::npos; },
                   std::chrono::seconds(30)))
        << ReadText(outPath);
    upload.Signal(signal);
    EXPECT_EQ(upload.WaitForExit(std::chrono::seconds(10)), std::optional<int>(1));
    const std::string out = ReadText(outPath);
    for (const std::string& device : {first, second}) {
      EXPECT_NE(RowOf(out, device).find("載入已停止"), std::string::npos) << out;
    }
    for (const std::size_t p : {panel, panel + 1}) {
      EXPECT_EQ(Recorded(p).size() % kFrame, 0u) << "a frame was cut";
      EXPECT_LT(Recorded(p).size(), 65 * kFrame);
    }
  }
}

TEST(SiteUsage, PlanAndPortDoNotMix) {
  TempDir dir;
  WriteFileBytes(dir.file("site.plan"), Bytes{'#'});
  for (const auto& args :
       {std::vector<std::string>{"upload", "--plan", dir.file("site.plan"), "--port", "COM1"},
        std::vector<std::string>{"upload", "--plan", dir.file("site.plan"), "p.qfe"},
        std::vector<std::string>{"upload", "p.qfe", "--port", "COM1", "--retry", "x"}}) {
    EXPECT_EQ(RunCli(args).exitCode, 2) << args.back();
  }
}

}  // namespace
}  // namespace qf40::cli_test
