/*
 * Drives RunUpload with an UploadEngine over a FakePort and FakeClock, scripting the panel per
 * frame: the responder looks at byte 5 of each sent frame, answering 0xFE frames with the
 * handshake script and every other frame with the slot script, as timed arrivals. The
 * UploadOnFakes fixture owns the clock, port and the project built by NewProject(13, 5). Run opens
 * the port, installs the responder and records the start tick before uploading; Sent, SendTimes
 * and Events are read afterwards. Parameterized rows cover each failing path, and further tests
 * cover timing windows, tick wrap-around, device loss, stop requests, progress reports and an
 * engine fed raw bytes.
 */
#include "protocol/upload_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/header_templates.h"
#include "model/project_document.h"
#include "protocol/fake_clock.h"
#include "protocol/fake_port.h"

namespace qf40::protocol {
using Bytes = FakePort::Bytes;

namespace {

using Arrivals = std::vector<FakePort::Arrival>;

Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// A panel's handshake answer: answer byte j is j + 100 except for the identity at 7..16.
Bytes PanelAnswer(std::size_t length = 116, const std::string& identity = "KVX C-M305") {
  // Filled at the full 116 bytes so the identity always fits, then resized: byte j is j + 100
  // (byte 0 is 100, byte 115 is 215, so the cast loses nothing), and PanelAnswer(16) keeps bytes
  // 0..15, dropping the identity's last character.
  Bytes answer(116);
  for (std::size_t j = 0; j < answer.size(); ++j) answer[j] = static_cast<std::uint8_t>(j + 100);
  std::copy(identity.begin(), identity.end(), answer.begin() + 7);
  answer.resize(length);
  return answer;
}

// What the scripted panel does with the n-th slot frame (1-based); empty: silence.
using SlotScript = std::function<Arrivals(std::size_t slotFrameNumber)>;

// One arrival of "OK" ms milliseconds after the frame goes out; the window tests below measure it
// that way.
Arrivals OkAfter(std::uint32_t ms) {
  return {{ms, Text("OK")}};
}

// The default panel answers the handshake after 50 ms with a full PanelAnswer and every slot frame
// with "OK" after 50 ms; each test overrides only the member it needs.
struct Panel {
  Arrivals handshake = {{50, PanelAnswer()}};
  SlotScript slots = [](std::size_t) { return OkAfter(50); };
};

// A 3 x 4 project as a freshly started editor makes it, uploaded on fakes.
class UploadOnFakes : public testing::Test {
 protected:
  UploadOnFakes() { document_.NewProject(13, 5); }

  // RefuseOpen is set before Open, so open == false makes the open fail. The panel is captured by
  // value, and the responder's index counts every frame sent, so index n is the n-th slot frame.
  UploadReport Run(const Panel& panel, bool open = true, const UploadCallbacks& callbacks = {}) {
    port_.RefuseOpen(!open);
    port_.Open(kPortDefaults);
    port_.SetResponder([panel](const Bytes& sent, std::size_t index) {
      if (sent[5] == 0xFE) return panel.handshake;
      return panel.slots(index);  // index 0 is the handshake
    });
    // Taken after Open, so Elapsed covers only the upload; the clock starts at 1000.
    startedAt_ = clock_.Now();
    UploadEngine engine(document_.Table(), values_);
    return RunUpload(engine, port_, clock_, callbacks);
  }

  std::uint32_t Elapsed() const { return TicksBetween(startedAt_, clock_.Now()); }
  // Counts frames with 0xF4 at byte 5, which includes resends and excludes the handshake.
  std::size_t SlotFramesSent() const {
    return std::count_if(port_.Sent().begin(), port_.Sent().end(),
                         [](const Bytes& f) { return f[5] == 0xF4; });
  }
  // Needs at least one recorded event; the failure and stop tests expect "drain" here.
  std::string LastEvent() const { return port_.Events().back(); }

  // The start value 1000 is what LostDeviceDuringTheHandshakeEndsTheListen measures from.
  FakeClock clock_{1000};
  FakePort port_{clock_};
  ProjectDocument document_;
  SlotFrameValues values_{};
  Tick startedAt_ = 0;
};

TEST_F(UploadOnFakes, AnsweringPanelGetsHandshakeThen64SlotsInOrder) {
  const UploadReport report = Run({});
  EXPECT_EQ(report.status, UploadStatus::Succeeded);
  EXPECT_EQ(report.slotsAcknowledged, 64);
  // 65 frames: the handshake plus 64 slot frames.
  ASSERT_EQ(port_.Sent().size(), 65u);
  const UploadFrame handshake = HandshakeFrame();
  EXPECT_EQ(port_.Sent()[0], Bytes(handshake.begin(), handshake.end()));
  // Only slots 0..62 carry their number in byte 6; frame 64 (slot 63) is checked separately
  // because it carries the panel's bytes.
  for (int slot = 0; slot < 63; ++slot) {
    const Bytes& frame = port_.Sent()[static_cast<std::size_t>(slot) + 1];
    ASSERT_EQ(frame.size(), 116u);
    EXPECT_EQ(frame[5], 0xF4);
    EXPECT_EQ(frame[6], slot) << "frame " << slot + 1;
  }
  // The first slot goes out after the full 2-second listen.
  EXPECT_EQ(TicksBetween(port_.SendTimes()[0], port_.SendTimes()[1]), 2000u);
  // Slot 63 went out in use, carrying the panel's header bytes.
  const Bytes& header = port_.Sent()[64];
  const Bytes answer = PanelAnswer();
  // Frame byte k carries answer byte k - 6, so frame byte 6 holds answer[0] = 100 and frame byte
  // 86 holds answer[80].
  for (std::size_t k = 6; k <= 27; ++k) EXPECT_EQ(header[k], answer[k - 6]) << "frame byte " << k;
  for (std::size_t k = 86; k <= 111; ++k) EXPECT_EQ(header[k], answer[k - 6]);
  // Byte 115 breaks the shift of 6 and holds answer[109].
  EXPECT_EQ(header[115], answer[111 - 2]);
  ASSERT_TRUE(report.headerCopy.has_value());
  EXPECT_EQ(Bytes(report.headerCopy->Arrived().begin(), report.headerCopy->Arrived().end()),
            answer);
}

// The count is reset before each frame goes out, never after: the same bytes on the wire, the
// same pauses, and no answer thrown away.
TEST_F(UploadOnFakes, ExchangeFollowsDrainResetSendPauseWait) {
  Run({});
  // Skips the first recorded event and takes the next eleven: the handshake and the first two slot
  // exchanges.
  const std::vector<std::string> start(port_.Events().begin() + 1, port_.Events().begin() + 12);
  EXPECT_EQ(start, (std::vector<std::string>{"drain", "reset", "send 116",  // handshake
                                             "reset", "send 116", "drain",  // slot 0
                                             "reset", "send 116", "drain",  // slot 1
                                             "reset", "send 116"}));
}

// Every failure of the upload: its status, how many slot frames went out and whether it drained
// before it ended.
struct FailureCase {
  std::string name;
  Panel panel;
  bool portOpen;
  UploadStatus status;
  // Slot frames sent, resends included.
  std::size_t slotFrames;
  // Whether the handshake was accepted and its answer kept.
  bool headerCopied;
};

// Each row runs on its own fixture, so every case gets fresh fakes.
class UploadFailures : public UploadOnFakes, public testing::WithParamInterface<FailureCase> {};

TEST_P(UploadFailures, EndWithTheirStatusAfterDraining) {
  const FailureCase& c = GetParam();
  const UploadReport report = Run(c.panel, c.portOpen);
  EXPECT_EQ(report.status, c.status) << StatusText(report.status);
  EXPECT_FALSE(report.deviceLost) << "a silent or refusing panel is no lost device";
  // What the dialog shows last: a short answer is either no answer or the wrong panel.
  const std::string shown(StatusText(report.status));
  // The status text is checked only for VersionError rows.
  if (c.status == UploadStatus::VersionError) {
    EXPECT_TRUE(shown.ends_with("版本錯誤!!")) << shown;
  }
  EXPECT_EQ(SlotFramesSent(), c.slotFrames);
  EXPECT_EQ(report.headerCopy.has_value(), c.headerCopied);
  EXPECT_EQ(LastEvent(), "drain");
}

Panel SilentHandshake() {
  Panel p;
  p.handshake = {};
  return p;
}
// The handshake answer arrives 10 ms after the frame.
Panel HandshakeOf(Bytes answer) {
  Panel p;
  p.handshake = {{10, std::move(answer)}};
  return p;
}
// Slot frames 1..10 (slots 0..9) get "OK"; from the 11th on, answer is called with a running
// attempt number, 1 for slot 10's first frame and 2 for its resend. The counter sits in a
// shared_ptr so every copy of the Panel and its std::function advances the same count.
Panel SlotTen(std::function<Arrivals(int attempt)> answer) {
  Panel p;
  auto attempts = std::make_shared<int>(0);
  p.slots = [answer, attempts](std::size_t n) {
    if (n < 11) return OkAfter(50);
    return answer(++*attempts);
  };
  return p;
}

// Handshakes of zero or one byte count as no response, while two bytes, a wrong identity or one
// cut short give VersionError; none of these sends a slot frame or keeps a header. A silent or
// half answer at slot 10 ends after 11 slot frames with no resend, and "NG" earns one resend,
// making 12. The last lambda names each row.
INSTANTIATE_TEST_SUITE_P(
    EveryRow, UploadFailures,
    testing::Values(
        FailureCase{"HandshakeSilent", SilentHandshake(), true, UploadStatus::NoResponse, 0, false},
        FailureCase{"HandshakeNoBytes", HandshakeOf({}), true, UploadStatus::NoResponse, 0, false},
        FailureCase{"HandshakeOneByte", HandshakeOf({0x3F}), true, UploadStatus::NoResponse, 0,
                    false},
        FailureCase{"HandshakeTwoBytes", HandshakeOf({'K', 'V'}), true, UploadStatus::VersionError,
                    0, false},
        FailureCase{"WrongIdentity", HandshakeOf(PanelAnswer(116, "KVX C-M306")), true,
                    UploadStatus::VersionError, 0, false},
        FailureCase{"IdentityCutShort", HandshakeOf(PanelAnswer(16)), true,
                    UploadStatus::VersionError, 0, false},
        FailureCase{"PortClosed", {}, false, UploadStatus::NoResponse, 0, false},
        FailureCase{"SlotSilentNoResend", SlotTen([](int) { return Arrivals{}; }), true,
                    UploadStatus::NoResponse, 11, true},
        FailureCase{"SlotHalfAnswerNoResend", SlotTen([](int) {
                      // A lone 'O' does not begin with "OK" and is treated like silence: no
                      // resend.
                      return Arrivals{{40, {'O'}}};
                    }),
                    true, UploadStatus::NoResponse, 11, true},
        FailureCase{"SlotRefusedTwice", SlotTen([](int) {
                      return Arrivals{{40, Text("NG")}};
                    }),
                    true, UploadStatus::Failed, 12, true},
        FailureCase{"ResendSilent", SlotTen([](int a) {
                      return a == 1 ? Arrivals{{40, Text("NG")}} : Arrivals{};
                    }),
                    true, UploadStatus::NoResponse, 12, true}),
    [](const auto& instance) { return instance.param.name; });

// Frames 11 and 12 are slot 10 and its resend, and frame 13 is slot 11, so 66 frames in all, one
// more than a clean upload. Later attempts (3, 4, ...) get "OK".
TEST_F(UploadOnFakes, OneWrongAnswerEarnsOneResendAndTheUploadGoesOn) {
  const UploadReport report = Run(SlotTen([](int a) {
    return a == 1 ? Arrivals{{40, Text("NG")}} : OkAfter(40);
  }));
  EXPECT_EQ(report.status, UploadStatus::Succeeded);
  ASSERT_EQ(port_.Sent().size(), 66u);
  EXPECT_EQ(port_.Sent()[11], port_.Sent()[12]);  // slot 10 twice, the same bytes
  EXPECT_EQ(port_.Sent()[11][6], 10);
  EXPECT_EQ(port_.Sent()[13][6], 11);
}

// Only the first two bytes are compared; the rest of the answer is ignored.
TEST_F(UploadOnFakes, AnswerBeginningWithOkCountsWhateverFollows) {
  Panel panel;
  panel.slots = [](std::size_t) { return Arrivals{{45, Text("OKAY, and more")}}; };
  EXPECT_EQ(Run(panel).status, UploadStatus::Succeeded);
}

// A machine too busy to wake on time: every sleep lasts longer than asked.
class SlowToWakeClock final : public Clock {
 public:
  // Holds the FakeClock by reference, so the FakePort built on the same FakeClock sees every
  // stretched sleep; the FakeClock must outlive it.
  SlowToWakeClock(FakeClock& time, std::uint32_t overrun) : time_(time), overrun_(overrun) {}
  Tick Now() const override { return time_.Now(); }
  void Sleep(std::uint32_t milliseconds) override { time_.Advance(milliseconds + overrun_); }

 private:
  FakeClock& time_;
  std::uint32_t overrun_;
};

// A healthy panel never fails because the computer was slow: its "OK" comes while the 30 ms
// pause after the frame still runs (stretched to 80 ms here, or on time for a quick panel).
TEST_F(UploadOnFakes, AnAnswerThatComesDuringThePauseCounts) {
  struct Case {
    const char* name;
    std::uint32_t overrun;
    std::uint32_t answerAfter;
  };
  // First case: the 30 ms pause stretches to 80 ms, and the "OK" at 50 ms lands inside it. Second
  // case: the "OK" at 10 ms comes well inside an on-time pause.
  for (const Case& c : {Case{"pause overruns the answer", 50, 50}, Case{"quick panel", 0, 10}}) {
    SCOPED_TRACE(c.name);
    FakeClock time(1000);
    FakePort port(time);
    port.Open(kPortDefaults);
    port.SetResponder([&](const Bytes& sent, std::size_t) {
      return sent[5] == 0xFE ? Arrivals{{50, PanelAnswer()}} : OkAfter(c.answerAfter);
    });
    SlowToWakeClock slow(time, c.overrun);
    UploadEngine engine(document_.Table(), values_);
    const UploadReport report = RunUpload(engine, port, slow);
    EXPECT_EQ(report.status, UploadStatus::Succeeded) << StatusText(report.status);
    EXPECT_EQ(report.slotsAcknowledged, 64);
    EXPECT_EQ(port.Sent().size(), 65u) << "no frame sent twice";
    // SendTimes[1] and [2] are slots 0 and 1; the gap is the pause alone, e.g. 30 + 50 = 80 in the
    // first case, so the answer adds no wait.
    EXPECT_EQ(TicksBetween(port.SendTimes()[1], port.SendTimes()[2]), 30u + c.overrun)
        << "the next frame still waits for the end of the pause";
  }
}

// The window is 1000 ms from the end of the 30 ms pause after the frame was written.
TEST_F(UploadOnFakes, AnswerWindowIsMeasuredFromTheEndOfThePause) {
  Panel inTime;
  inTime.slots = [](std::size_t) { return OkAfter(30 + 1000); };
  // 1030 ms lands exactly on the last tick of the window, and 1031 in the next run falls just
  // outside.
  EXPECT_EQ(Run(inTime).status, UploadStatus::Succeeded);

  Panel late;
  late.slots = [](std::size_t) { return OkAfter(30 + 1001); };
  EXPECT_EQ(Run(late).status, UploadStatus::NoResponse);
  // port_ keeps its record across both runs: 64 slot frames from the first and the one unanswered
  // frame of the second.
  EXPECT_EQ(SlotFramesSent(), 64u + 1u);
}

TEST_F(UploadOnFakes, SilentSlotEndsOneSecondAfterThePause) {
  const UploadReport report = Run(SlotTen([](int) { return Arrivals{}; }));
  ASSERT_EQ(report.status, UploadStatus::NoResponse);
  // Last send to the end is 30 ms of pause plus the 1000 ms window.
  EXPECT_EQ(TicksBetween(port_.SendTimes().back(), clock_.Now()), 30u + 1000u);
}

TEST_F(UploadOnFakes, ClosedPortStillWaitsTheTwoSeconds) {
  Run({}, false);
  // A refused open still runs the 2000 ms listen.
  EXPECT_EQ(Elapsed(), 2000u);
}

TEST(UploadTicks, WrapAroundDoesNotDisturbTheWindows) {
  // After the 2000 ms listen the clock stands 500 ticks short of the maximum; the 30 ms pause plus
  // the 900 ms answer carry it past zero inside slot 0's window.
  FakeClock clock(0xFFFFFFFFu - 2500u);  // wraps during the first slot's window
  FakePort port(clock);
  port.Open(kPortDefaults);
  port.SetResponder([](const Bytes& sent, std::size_t) {
    return sent[5] == 0xFE ? Arrivals{{50, PanelAnswer()}} : Arrivals{{900, Text("OK")}};
  });
  UploadEngine engine(KeyTable{}, {});
  EXPECT_EQ(RunUpload(engine, port, clock).status, UploadStatus::Succeeded);
}

TEST_F(UploadOnFakes, LostDeviceEndsTheUploadAtOnce) {
  Panel panel;
  // The 21st slot frame is slot 20; the hang-up 100 ms later ends the upload with 20 slots
  // acknowledged, well before the 1030 ms window would.
  panel.slots = [this](std::size_t n) {
    if (n == 21) port_.HangUpAfter(100);
    return n == 21 ? Arrivals{} : OkAfter(50);
  };
  const UploadReport report = Run(panel);
  EXPECT_EQ(report.status, UploadStatus::NoResponse);
  EXPECT_TRUE(report.deviceLost);
  EXPECT_EQ(report.slotsAcknowledged, 20);
  EXPECT_EQ(TicksBetween(port_.SendTimes().back(), clock_.Now()), 100u);
  EXPECT_EQ(LastEvent(), "drain");
}

TEST_F(UploadOnFakes, LostDeviceDuringTheHandshakeEndsTheListen) {
  Panel panel;
  panel.handshake = {};
  port_.SetResponder({});
  port_.Open(kPortDefaults);
  // The hang-up at 300 ms cuts the 2000 ms listen short, so the clock moves only 300 from its
  // start of 1000.
  port_.HangUpAfter(300);
  UploadEngine engine(document_.Table(), values_);
  const UploadReport report = RunUpload(engine, port_, clock_);
  EXPECT_EQ(report.status, UploadStatus::NoResponse);
  EXPECT_TRUE(report.deviceLost);
  EXPECT_EQ(TicksBetween(1000, clock_.Now()), 300u);
}

// The fault we mend: a short answer leaves the header bytes it did not reach as they were,
// whatever stands further on in the receive buffer from earlier traffic.
TEST_F(UploadOnFakes, ShortHandshakeAnswerCopiesOnlyWhatArrived) {
  port_.Open(kPortDefaults);
  // Filler bytes arrive before the upload's own drain and reset, so they can still stand in the
  // buffer past the 20 bytes the answer fills.
  port_.ArriveAfter(0, Bytes(116, 0xAB));  // stale bytes from an earlier exchange
  const Bytes answer = PanelAnswer(20);
  Panel panel = HandshakeOf(answer);
  // Slot 20 stays silent, ending the upload with NoResponse.
  panel.slots = [](std::size_t n) { return n == 21 ? Arrivals{} : OkAfter(50); };
  const auto templateHeader = HeaderTemplate(13);

  port_.SetResponder([panel](const Bytes& sent, std::size_t index) {
    return sent[5] == 0xFE ? panel.handshake : panel.slots(index);
  });
  UploadEngine engine(document_.Table(), values_);
  const UploadReport report = RunUpload(engine, port_, clock_);
  ASSERT_EQ(report.status, UploadStatus::NoResponse);  // failed at slot 20
  ASSERT_TRUE(report.headerCopy.has_value());
  EXPECT_EQ(report.headerCopy->count, 20u);

  KeyTable table = document_.Table();
  // Applied to a copy of the table, so the document stays as it was. Byte 0 becomes 1, bytes 2..21
  // take answer bytes 0..19, and bytes 22..213 keep the template.
  ApplyHandshakeAnswer(report.headerCopy->Arrived(), table.record(kHeaderSlot));
  EXPECT_EQ(table.at(kHeaderSlot, 0), 1);
  for (std::size_t h = 2; h < 22; ++h) EXPECT_EQ(table.at(kHeaderSlot, h), answer[h - 2]);
  for (std::size_t h = 22; h < 214; ++h) {
    EXPECT_EQ(table.at(kHeaderSlot, h), templateHeader[h]) << "header byte " << h;
  }
}

TEST_F(UploadOnFakes, StopRequestEndsAfterTheFrameInFlight) {
  bool stop = false;
  UploadCallbacks callbacks;
  // Stop is asked once three slots are acknowledged; only three slot frames go out, so the request
  // is seen before the fourth is sent.
  callbacks.progress = [&stop](const UploadReport& r) { stop = r.slotsAcknowledged >= 3; };
  callbacks.stopRequested = [&stop] { return stop; };
  const UploadReport report = Run({}, true, callbacks);
  EXPECT_EQ(report.status, UploadStatus::Stopped);
  EXPECT_EQ(report.slotsAcknowledged, 3);
  EXPECT_EQ(SlotFramesSent(), 3u);
  EXPECT_EQ(LastEvent(), "drain");
}

TEST_F(UploadOnFakes, ProgressReportsEachStatusAndEverySlot) {
  std::vector<UploadReport> reports;
  UploadCallbacks callbacks;
  callbacks.progress = [&reports](const UploadReport& r) { reports.push_back(r); };
  Run({}, true, callbacks);
  // 67 reports: Connecting, Loading with 0, one per acknowledged slot, and Succeeded. From index 2
  // on, report k holds k - 1 acknowledgements, so report 64 holds 63.
  ASSERT_EQ(reports.size(), 1u + 1u + 64u + 1u);
  EXPECT_EQ(reports.front().status, UploadStatus::Connecting);
  EXPECT_EQ(reports[1].status, UploadStatus::Loading);
  EXPECT_EQ(reports[1].slotsAcknowledged, 0);
  EXPECT_EQ(reports[64].slotsAcknowledged, 63);
  EXPECT_EQ(reports.back().status, UploadStatus::Succeeded);
  EXPECT_EQ(reports.back().slotsAcknowledged, 64);
}

// Driven straight from bytes, as a fuzzer would: any answer ends in one of the end states.
TEST(UploadEngineFromBytes, AnyAnswersEndTheUpload) {
  KeyTable table;
  for (int seed : {0x00, 0x4F, 0xFF}) {
    // A new engine per seed over the same empty table; time moves 7 ticks per step, and 2000 steps
    // bound the loop.
    UploadEngine engine(table, {});
    Tick now = 0;
    for (int step = 0; step < 2000; ++step) {
      const UploadAction action = engine.Next(now);
      if (action.kind == UploadAction::Kind::Finish) break;
      now += 7;
      // Zero to four bytes all of the same value, e.g. seed 0x4F at step 3 gives three bytes of
      // 0x52. Because every byte is equal, "O" is never followed by "K".
      const Bytes junk(static_cast<std::size_t>(step % 5), static_cast<std::uint8_t>(seed + step));
      if (action.kind == UploadAction::Kind::Listen) engine.FeedHandshakeAnswer(PanelAnswer());
      if (action.kind == UploadAction::Kind::AwaitAnswer) engine.FeedSlotAnswer(junk, now);
    }
    EXPECT_TRUE(IsEnd(engine.Status())) << StatusText(engine.Status());
  }
}

}  // namespace
}  // namespace qf40::protocol
