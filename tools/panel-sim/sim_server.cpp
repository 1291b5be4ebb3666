/*
 * Runs the simulated panel. RunPanelSimulator sets up stop signals, the record file, an optional
 * pressed-key frame, the pseudo-terminal and an optional link, prints the device path, and hands
 * everything to a Simulator. Its single-threaded loop first does any work that has fallen due,
 * then polls the stop descriptor, the terminal master and possibly standard input, until an End is
 * chosen. Bytes read serve one role: the attached device gathers them into a request, the presser
 * records them, or else the frame recogniser passes whole frames to a PanelSession whose Reactions
 * schedule an answer, stay silent or hang up.
 */
#include "sim_server.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "device_link.h"
#include "device_roles.h"
#include "frame_recogniser.h"
#include "panel_session.h"
#include "pseudo_terminal.h"
#include "stop_signals.h"
#include "unique_fd.h"

namespace qf40::panelsim {

namespace {

using Clock = std::chrono::steady_clock;

// A sender that goes quiet this long in the middle of a frame has given up on it.
constexpr auto kFrameGap = std::chrono::milliseconds(500);
// ReadTerminal reads until EAGAIN, so this size only sets how the input is chunked, not how much
// is taken per turn.
constexpr std::size_t kReadSize = 4096;
// Answers nobody reads pile up in memory; beyond this they are dropped.
constexpr std::size_t kUnreadAnswerLimit = 1 << 20;
// A device side that hangs up again at once after being reopened cannot be served.
constexpr int kHangUpsInARowLimit = 3;
// The attached device takes a request as complete after this much quiet.
constexpr auto kRequestGap = std::chrono::milliseconds(10);
constexpr auto kFirstPress = std::chrono::milliseconds(1000);

void Say(const std::string& line) {
  std::fprintf(stderr, "qf40-panel-sim: %s\n", line.c_str());
}

std::string LastErrorText() {
  return std::strerror(errno);
}

// Used for the record file, which is opened blocking. It loops over short writes, retries EINTR,
// and treats an error or a zero-byte write as failure.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// A parent that hands us a pipe can end us by closing it; a terminal or /dev/null is not a
// request to stop, or `qf40-panel-sim &` in a script would end at once.
bool InputIsWatched() {
  // A failed fstat, for instance on a closed standard input, means the input is not watched.
  struct stat input {};
  if (::fstat(STDIN_FILENO, &input) != 0) return false;
  return S_ISFIFO(input.st_mode) || S_ISSOCK(input.st_mode);
}

class Simulator {
 public:
  enum class End { Stopped, InputEnded, HungUp, Failed };

  Simulator(const SimOptions& options, PseudoTerminal& terminal, const StopSignals& stop,
            UniqueFd record, std::optional<Bytes> pressFrame)
      : options_(options),
        terminal_(terminal),
        stop_(stop),
        record_(std::move(record)),
        session_(options.behaviour),
        watchInput_(InputIsWatched()),
        pressFrame_(std::move(pressFrame)) {
    if (options.deviceValue) device_.emplace(*options.deviceValue);
    if (pressFrame_) nextPress_ = Clock::now() + kFirstPress;
  }

  // Due work runs before each wait so that PollTimeout sees the queues after they changed. end_ is
  // tested once per turn.
  End Serve() {
    while (!end_) {
      SendDueAnswers();
      PressWhenDue();
      AnswerQuietRequest();
      WaitAndHandleEvents();
    }
    return *end_;
  }

 private:
  struct PendingAnswer {
    std::vector<std::uint8_t> bytes;
    std::string description;
  };

  void WaitAndHandleEvents() {
    std::array<pollfd, 3> fds{};
    fds[0] = {stop_.Descriptor(), POLLIN, 0};
    // POLLOUT is asked only while bytes are queued; otherwise a writable master would wake poll at
    // once on every turn.
    fds[1] = {terminal_.Master(), static_cast<short>(POLLIN | (unsent_.empty() ? 0 : POLLOUT)), 0};
    // No events asked: a pipe reports its writer's end as POLLHUP anyway, and bytes someone
    // writes to it stay unread for whoever shares that input.
    fds[2] = {watchInput_ ? STDIN_FILENO : -1, 0, 0};
    const int ready = ::poll(fds.data(), fds.size(), PollTimeout());
    if (ready < 0) {
      if (errno == EINTR) return;
      return Fail("poll failed: " + LastErrorText());
    }
    // A stop signal ends the turn at once, without reading or flushing the terminal.
    if (fds[0].revents != 0) return Finish(End::Stopped);
    // An ended input still lets this turn read and flush. Finish keeps whichever end came first.
    if (fds[2].revents != 0) Finish(End::InputEnded);
    // POLLIN is served ahead of a hang-up: the read drains what is left, and a zero read or EIO
    // sends it to RecoverDeviceSide itself.
    if (fds[1].revents & POLLIN) {
      ReadTerminal();
    } else if (fds[1].revents & (POLLHUP | POLLERR)) {
      RecoverDeviceSide();
    }
    if (!end_ && (fds[1].revents & POLLOUT)) FlushAnswers();
    DropStalledFrame();
  }

  // Sleeps until the next answer is due or a partial frame goes stale; otherwise for ever.
  int PollTimeout() const {
    std::optional<Clock::time_point> wake;
    if (!answersDue_.empty()) wake = answersDue_.begin()->first;
    if (recogniser_.HasPartialFrame()) {
      const auto stale = lastInput_ + kFrameGap;
      if (!wake || stale < *wake) wake = stale;
    }
    if (nextPress_ && (!wake || *nextPress_ < *wake)) wake = nextPress_;
    if (!request_.empty() && (!wake || lastInput_ + kRequestGap < *wake)) {
      wake = lastInput_ + kRequestGap;
    }
    if (!wake) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
  }

  void ReadTerminal() {
    std::array<std::uint8_t, kReadSize> chunk{};
    while (!end_) {
      const ssize_t got = ::read(terminal_.Master(), chunk.data(), chunk.size());
      if (got > 0) {
        // Any byte read resets the count, so only hang-ups that follow each other with no input
        // count toward the limit.
        hangUpsInARow_ = 0;
        lastInput_ = Clock::now();
        TakeBytes(std::span(chunk).first(static_cast<std::size_t>(got)));
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      // A zero read or EIO on the master is treated as the device side having been hung up.
      if (got == 0 || errno == EIO) return RecoverDeviceSide();
      return Fail("reading " + terminal_.DevicePath() + " failed: " + LastErrorText());
    }
  }

  // The roles take precedence in this order: device, then press, then panel frames. In the press
  // role, chunks are recorded as read, with no frame boundaries.
  void TakeBytes(std::span<const std::uint8_t> bytes) {
    if (device_) {
      request_.insert(request_.end(), bytes.begin(), bytes.end());
      return;
    }
    if (pressFrame_) {
      RecordFrame(bytes);
      Log("received " + std::to_string(bytes.size()) + " byte(s) after a press");
      return;
    }
    const auto skippedBefore = recogniser_.SkippedBytes();
    recogniser_.Feed(bytes, [this](const Frame& frame) { OnFrame(frame); });
    const auto skipped = recogniser_.SkippedBytes() - skippedBefore;
    if (skipped != 0) Log("skipped " + std::to_string(skipped) + " byte(s) that start no frame");
  }

  // One chunk can complete several frames, so after a HangUp reaction the remaining ones are
  // ignored. Each frame is recorded before the session reacts, including the frame that triggers a
  // hang-up.
  void OnFrame(const Frame& frame) {
    if (end_) return;
    RecordFrame(frame.bytes);
    Reaction reaction = session_.OnFrame(frame);
    switch (reaction.kind) {
      case Reaction::Kind::Answer:
        // Answers with equal due times keep their arrival order, because multimap inserts an equal
        // key after the existing ones.
        answersDue_.emplace(Clock::now() + reaction.delay,
                            PendingAnswer{std::move(reaction.answer), reaction.description});
        break;
      case Reaction::Kind::Silence:
        Log(reaction.description);
        break;
      case Reaction::Kind::HangUp:
        Log(reaction.description);
        terminal_.HangUp();
        Finish(End::HungUp);
        break;
    }
  }

  // A failed record write is reported but does not end serving.
  void RecordFrame(std::span<const std::uint8_t> frame) {
    if (!record_.Valid()) return;
    if (!WriteAll(record_.Get(), frame)) {
      Say("recording a frame to " + options_.recordPath + " failed: " + LastErrorText());
    }
  }

  // Everything received since the last answer is treated as one request once 10 ms pass with no
  // input. Bytes at t=0 and t=4 ms are answered at t=14 ms or later. request_ fills only in the
  // device role, so device_ is set here.
  void AnswerQuietRequest() {
    if (request_.empty() || Clock::now() < lastInput_ + kRequestGap) return;
    const AttachedDevice::Outcome outcome = device_->OnRequest(request_);
    RecordFrame(request_);
    if (outcome.writeBack) {
      Log("took a write-back of " + std::to_string(request_.size()) + " byte(s)");
    } else {
      unsent_.insert(unsent_.end(), outcome.answer.begin(), outcome.answer.end());
      Log("answered a request of " + std::to_string(request_.size()) + " byte(s)");
      FlushAnswers();
    }
    request_.clear();
  }

  // nextPress_ is only set when pressFrame_ exists. Each repeat is timed from the moment of the
  // press, not on a fixed grid.
  void PressWhenDue() {
    if (!nextPress_ || Clock::now() < *nextPress_) return;
    unsent_.insert(unsent_.end(), pressFrame_->begin(), pressFrame_->end());
    Log("pressed key " + std::to_string(options_.pressKey));
    FlushAnswers();
    nextPress_.reset();
    if (options_.pressEveryMs != 0) {
      nextPress_ = Clock::now() + std::chrono::milliseconds(options_.pressEveryMs);
    }
  }

  // An answer that would push the queue past 1 MiB is dropped whole, not cut short, and it is
  // still removed from the schedule.
  void SendDueAnswers() {
    const auto now = Clock::now();
    bool any = false;
    while (!answersDue_.empty() && answersDue_.begin()->first <= now) {
      PendingAnswer& answer = answersDue_.begin()->second;
      if (unsent_.size() + answer.bytes.size() > kUnreadAnswerLimit) {
        Say("nobody reads the answers; dropping: " + answer.description);
      } else {
        unsent_.insert(unsent_.end(), answer.bytes.begin(), answer.bytes.end());
        Log(answer.description);
      }
      answersDue_.erase(answersDue_.begin());
      any = true;
    }
    if (any) FlushAnswers();
  }

  // On EAGAIN the unwritten tail stays queued for the next POLLOUT. A zero-byte write ends serving
  // as a failure.
  void FlushAnswers() {
    while (!unsent_.empty()) {
      const ssize_t written = ::write(terminal_.Master(), unsent_.data(), unsent_.size());
      if (written > 0) {
        unsent_.erase(unsent_.begin(), unsent_.begin() + written);
        continue;
      }
      if (written < 0 && errno == EINTR) continue;
      if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      return Fail("writing to " + terminal_.DevicePath() + " failed: " + LastErrorText());
    }
  }

  // Runs every turn, so a timeout wake-up with no input also drops the stale bytes. The recogniser
  // counts dropped bytes as skipped, so their number is the difference.
  void DropStalledFrame() {
    if (!recogniser_.HasPartialFrame() || Clock::now() < lastInput_ + kFrameGap) return;
    const auto before = recogniser_.SkippedBytes();
    recogniser_.DropPartialFrame();
    Log("dropped an incomplete frame of " + std::to_string(recogniser_.SkippedBytes() - before) +
        " byte(s)");
  }

  // Only our own hold on the device side keeps the master from reporting a hang-up; if that
  // hold was hung up (vhangup), take a new one.
  void RecoverDeviceSide() {
    // With a limit of 3, the first three hang-ups in a row are recovered and the fourth ends
    // serving.
    if (++hangUpsInARow_ > kHangUpsInARowLimit) {
      return Fail(terminal_.DevicePath() + " keeps hanging up");
    }
    std::string error;
    if (!terminal_.ReopenDeviceSide(error)) Fail(error);
  }

  void Log(const std::string& line) const {
    if (options_.verbose) Say(line);
  }

  void Fail(const std::string& message) {
    Say(message);
    Finish(End::Failed);
  }

  // The first end wins: a stop signal arriving after a failure still exits with status 1.
  void Finish(End end) {
    if (!end_) end_ = end;
  }

  const SimOptions& options_;
  PseudoTerminal& terminal_;
  const StopSignals& stop_;
  UniqueFd record_;
  PanelSession session_;
  FrameRecogniser recogniser_;
  const bool watchInput_;
  std::multimap<Clock::time_point, PendingAnswer> answersDue_;
  std::vector<std::uint8_t> unsent_;
  // Starts at construction so the first deadlines are measured from start-up.
  Clock::time_point lastInput_ = Clock::now();
  int hangUpsInARow_ = 0;
  std::optional<End> end_;
  std::optional<AttachedDevice> device_;
  Bytes request_;
  std::optional<Bytes> pressFrame_;
  std::optional<Clock::time_point> nextPress_;
};

// An empty path yields a default UniqueFd, meaning no record; nullopt only when opening fails.
// O_APPEND adds to the file across runs.
std::optional<UniqueFd> OpenRecord(const std::string& path) {
  if (path.empty()) return UniqueFd();
  UniqueFd record(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (!record.Valid()) {
    Say("cannot open the record file " + path + ": " + LastErrorText());
    return std::nullopt;
  }
  return record;
}

// Flushed at once because standard output may be a pipe, where it would otherwise stay buffered
// while the parent waits for this first line.
void AnnounceDevicePath(const std::string& path) {
  std::fprintf(stdout, "%s\n", path.c_str());
  std::fflush(stdout);
}

}  // namespace

// Signals are installed first so that a stop arriving during setup stays pending and ends the
// first wait. The path is printed only after the link exists, so a reader of that line can use the
// link at once. Every setup failure returns 1.
int RunPanelSimulator(const SimOptions& options) {
  constexpr int kSetupFailed = 1;
  std::string error;
  StopSignals stop;
  if (!stop.Install(error)) {
    Say(error);
    return kSetupFailed;
  }
  std::optional<UniqueFd> record = OpenRecord(options.recordPath);
  if (!record) return kSetupFailed;
  std::optional<Bytes> pressFrame;
  if (options.pressKey != 0) {
    pressFrame = PressedKeyFrame(options.pressProject, options.pressKey, error);
    if (!pressFrame) {
      Say(error);
      return kSetupFailed;
    }
  }
  std::optional<PseudoTerminal> terminal = PseudoTerminal::Open(error);
  if (!terminal) {
    Say("cannot create a pseudo-terminal: " + error);
    return kSetupFailed;
  }
  std::optional<DeviceLink> link;
  if (!options.linkPath.empty()) {
    std::optional<DeviceLink> created =
        DeviceLink::Create(options.linkPath, terminal->DevicePath(), error);
    if (!created) {
      Say(error);
      return kSetupFailed;
    }
    link.emplace(std::move(*created));
  }
  AnnounceDevicePath(terminal->DevicePath());

  Simulator simulator(options, *terminal, stop, std::move(*record), std::move(pressFrame));
  switch (simulator.Serve()) {
    case Simulator::End::Stopped:
      if (options.verbose) Say("stopped by signal " + std::to_string(stop.Received()));
      return 0;
    case Simulator::End::InputEnded:
      if (options.verbose) Say("standard input ended");
      return 0;
    case Simulator::End::HungUp:
      return 0;
    case Simulator::End::Failed:
      return kSetupFailed;
  }
  // Reached only with an End value outside the switch.
  return 0;
}

}  // namespace qf40::panelsim
