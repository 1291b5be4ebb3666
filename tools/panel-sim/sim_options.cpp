/*
 * Parses the simulator's command line into SimOptions and builds its help text. A Parser walks the
 * arguments once. Each option takes its value either inline after '=' or from the next argument.
 * The first error marks the result Invalid and stops the walk, and --help stops it too. Only when
 * nothing has failed does Run then check the rules between options: the three fault positions must
 * differ, and the device and press roles exclude each other.
 */
#include "sim_options.h"

#include <charconv>
#include <optional>
#include <set>

namespace qf40::panelsim {

namespace {

// 600000 ms is ten minutes, the upper bound for both --answer-delay and --press-every.
constexpr std::uint32_t kLongestAnswerDelayMs = 600000;

// Accepts only decimal digits that fill all of `text`. "12" passes, while "12x", "+3", " 3", "-1"
// and "" fail. from_chars reports out of range for "4294967296", so that value is rejected rather
// than wrapped.
std::optional<std::uint32_t> ParseNumber(std::string_view text, std::uint32_t lowest,
                                         std::uint32_t highest) {
  std::uint32_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  // Both bounds are inclusive.
  if (value < lowest || value > highest) return std::nullopt;
  return value;
}

class Parser {
 public:
  explicit Parser(std::span<const std::string_view> args) : args_(args) {}

  // The loop stops at the first failure or help request, so later arguments are never examined.
  // "--help --bogus" shows help, while "--bogus --help" is invalid.
  ParsedOptions Run() {
    while (result_.outcome == ParsedOptions::Outcome::Run && next_ < args_.size()) {
      TakeOption(args_[next_++]);
    }
    // The checks between options run only on a clean walk, so the first error's message is the one
    // reported.
    if (result_.outcome == ParsedOptions::Outcome::Run) CheckFaultsDiffer();
    if (result_.outcome == ParsedOptions::Outcome::Run && result_.options.deviceValue &&
        result_.options.pressKey != 0) {
      Fail("--device-value and --press are two different roles; choose one");
    }
    return result_;
  }

 private:
  // Only arguments starting with "--" are split at '='. "--link=/tmp/p" gives name "--link" and
  // value "/tmp/p", while "-v=1" stays whole and ends up as an unknown option.
  void TakeOption(std::string_view arg) {
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    if (const auto equals = arg.find('='); arg.starts_with("--") && equals != arg.npos) {
      name = arg.substr(0, equals);
      inlineValue = arg.substr(equals + 1);
    }
    // Only options that take a value are checked for repeats, so "-v -v" is accepted. The name is
    // recorded in seen_ before its value is parsed.
    if (TakesValue(name) && !seen_.insert(std::string(name)).second) {
      return Fail(std::string(name) + " given twice");
    }
    SimOptions& o = result_.options;
    FaultPlan& faults = o.behaviour.faults;
    if (name == "--help" || name == "-h") {
      result_.outcome = ParsedOptions::Outcome::ShowHelp;
    } else if (name == "--verbose" || name == "-v") {
      o.verbose = true;
    } else if (name == "--bad-identity") {
      faults.wrongIdentity = true;
    } else if (name == "--link" || name == "--record") {
      const auto value = Value(name, inlineValue);
      if (!value) return;
      // Catches an empty value such as "--link=". The numeric options reject an empty value
      // through ParseNumber instead.
      if (value->empty()) return Fail(std::string(name) + " needs a path");
      (name == "--link" ? o.linkPath : o.recordPath) = std::string(*value);
    } else if (name == "--answer-delay") {
      if (const auto ms = Number(name, inlineValue, 0, kLongestAnswerDelayMs)) {
        o.behaviour.answerDelay = std::chrono::milliseconds(*ms);
      }
    } else if (name == "--handshake-len") {
      if (const auto n = Number(name, inlineValue, 0, kUploadFrameSize))
        faults.handshakeLength = *n;
    } else if (name == "--silent-at") {
      // The lowest value is 1 because 0 in the fault plan means the fault is off, as the clash
      // test in CheckFaultsDiffer assumes.
      if (const auto k = Number(name, inlineValue, 1, UINT32_MAX)) faults.silentAt = *k;
    } else if (name == "--hangup-at") {
      if (const auto k = Number(name, inlineValue, 1, UINT32_MAX)) faults.hangUpAt = *k;
    } else if (name == "--faulty-uploads") {
      if (const auto n = Number(name, inlineValue, 1, UINT32_MAX)) faults.faultyUploads = *n;
    } else if (name == "--nak-at") {
      TakeRefusal(inlineValue);
    } else if (name == "--device-value") {
      TakeDeviceValue(inlineValue);
    } else if (name == "--press") {
      TakePress(inlineValue);
    } else if (name == "--press-every") {
      if (const auto ms = Number(name, inlineValue, 1, kLongestAnswerDelayMs)) o.pressEveryMs = *ms;
    } else {
      Fail("unknown option " + std::string(arg));
    }
  }

  static bool TakesValue(std::string_view name) {
    return name == "--link" || name == "--record" || name == "--answer-delay" ||
           name == "--handshake-len" || name == "--silent-at" || name == "--hangup-at" ||
           name == "--faulty-uploads" || name == "--nak-at" || name == "--device-value" ||
           name == "--press" || name == "--press-every";
  }

  // --nak-at K or K:N
  void TakeRefusal(std::optional<std::string_view> inlineValue) {
    // With no colon, find returns npos and substr(0, npos) is the whole value. So "3" gives K 3
    // and N 1, "3:2" gives K 3 and N 2, and "3:" or ":2" fail because an empty part does not
    // parse.
    const auto value = Value("--nak-at", inlineValue);
    if (!value) return;
    const auto colon = value->find(':');
    const auto at = ParseNumber(value->substr(0, colon), 1, UINT32_MAX);
    const auto times = colon == value->npos ? std::optional<std::uint32_t>(1)
                                            : ParseNumber(value->substr(colon + 1), 1, UINT32_MAX);
    if (!at || !times) {
      return Fail("--nak-at wants K or K:N with K and N whole numbers from 1, not \"" +
                  std::string(*value) + "\"");
    }
    result_.options.behaviour.faults.refuseAt = *at;
    result_.options.behaviour.faults.refuseTimes = *times;
  }

  // --device-value HEX2: two hexadecimal characters.
  void TakeDeviceValue(std::optional<std::string_view> inlineValue) {
    const auto value = Value("--device-value", inlineValue);
    if (!value) return;
    std::uint32_t number = 0;
    const char* end = value->data() + value->size();
    // Base 16 accepts both cases, so "1f" and "1F" give 31. The size check on the next line also
    // rejects "F", "0x1F" and "100".
    const auto [stop, error] = std::from_chars(value->data(), end, number, 16);
    if (value->size() != 2 || error != std::errc() || stop != end) {
      return Fail("--device-value wants two hexadecimal characters, not \"" + std::string(*value) +
                  "\"");
    }
    result_.options.deviceValue = static_cast<std::uint8_t>(number);
  }

  // --press FILE:K, K from 1 to 63; the last colon splits, so a path may hold colons.
  void TakePress(std::optional<std::string_view> inlineValue) {
    const auto value = Value("--press", inlineValue);
    if (!value) return;
    // Splitting at the last colon turns "/tmp/a:b.prj:12" into project "/tmp/a:b.prj" and key 12.
    // ":12" fails because its path is empty, and "x:0" or "x:64" fail the key range.
    const auto colon = value->rfind(':');
    const auto key =
        colon == value->npos ? std::nullopt : ParseNumber(value->substr(colon + 1), 1, 63);
    if (!key || colon == 0) {
      return Fail("--press wants FILE:K with K a key from 1 to 63, not \"" + std::string(*value) +
                  "\"");
    }
    result_.options.pressProject = std::string(value->substr(0, colon));
    result_.options.pressKey = static_cast<int>(*key);
  }

  // Takes the next argument as the value unless it begins with "--". So "--link -v" links to a
  // path named "-v", while "--link --verbose" fails here.
  std::optional<std::string_view> Value(std::string_view name,
                                        std::optional<std::string_view> inlineValue) {
    if (inlineValue) return inlineValue;
    // An option word is no value: "--link --verbose" lacks its path.
    if (next_ < args_.size() && !args_[next_].starts_with("--")) return args_[next_++];
    Fail(std::string(name) + " needs a value");
    return std::nullopt;
  }

  // Returns nullopt both when the value is missing and when it is out of range. Fail has already
  // recorded the reason, so callers just skip assigning.
  std::optional<std::uint32_t> Number(std::string_view name,
                                      std::optional<std::string_view> inlineValue,
                                      std::uint32_t lowest, std::uint32_t highest) {
    const auto value = Value(name, inlineValue);
    if (!value) return std::nullopt;
    const auto number = ParseNumber(*value, lowest, highest);
    if (!number) {
      Fail(std::string(name) + " wants a whole number from " + std::to_string(lowest) + " to " +
           std::to_string(highest) + ", not \"" + std::string(*value) + "\"");
    }
    return number;
  }

  // One slot frame cannot both go unanswered, be refused and end the line.
  void CheckFaultsDiffer() {
    const FaultPlan& f = result_.options.behaviour.faults;
    // Zero means unset, so two unset positions never clash. silentAt 3 with hangUpAt 3 fails,
    // while silentAt 3 with refuseAt 0 passes.
    const auto clash = [](std::uint32_t a, std::uint32_t b) { return a != 0 && a == b; };
    if (clash(f.silentAt, f.refuseAt) || clash(f.silentAt, f.hangUpAt) ||
        clash(f.refuseAt, f.hangUpAt)) {
      Fail("--silent-at, --nak-at and --hangup-at must name different slot frames");
    }
  }

  // Setting Invalid is what makes the Run loop and its later checks stop.
  void Fail(std::string message) {
    result_.outcome = ParsedOptions::Outcome::Invalid;
    result_.error = std::move(message);
  }

  std::span<const std::string_view> args_;
  std::size_t next_ = 0;
  // Names of value-taking options already seen, used to reject a repeat.
  std::set<std::string> seen_;
  ParsedOptions result_;
};

}  // namespace

ParsedOptions ParseOptions(std::span<const std::string_view> args) {
  return Parser(args).Run();
}

// Only the usage line depends on the program name; the rest is fixed text.
std::string HelpText(std::string_view programName) {
  std::string text = "Usage: " + std::string(programName) + " [options]\n";
  text += R"(
A keypad panel on a pseudo-terminal, for trying and testing the upload without hardware.
Prints the terminal's device path as the first line of standard output, then answers:
  - a handshake frame (0A AA A0 17 0D FE ..., 116 bytes) at once with the panel's 116-byte
    header, identity "KVX C-M305" at answer bytes 7 to 16;
  - each slot frame (0A AA A0 17 0D F4 ..., 116 bytes) with "OK" after the answer delay.
Bytes that start no frame are skipped; a frame whose bytes stop for 500 ms is dropped.

Options:
  --link PATH          also make PATH a symbolic link to the device (replaces an existing
                       symbolic link, refuses any other file); removed on exit
  --record FILE        append every frame received to FILE, raw, 116 bytes each
  --answer-delay MS    wait MS milliseconds before answering a slot frame (default 50;
                       an editor ignores answers that come within 30 ms)
  --verbose, -v        one line per frame on standard error
  --help, -h           this text
  --version            the version

Faults for tests. Slot frames are counted from 1 after each handshake; a frame that repeats
the previous one byte for byte after an "NG" is another attempt at the same slot frame.
  --silent-at K        do not answer the K-th slot frame (later ones are answered)
  --nak-at K[:N]       answer "NG" to the first N attempts (default 1) at the K-th slot frame
  --bad-identity       answer the handshake with a wrong identity
  --handshake-len N    send only the first N bytes (0 to 116) of the handshake answer
  --hangup-at K        close the terminal when the K-th slot frame arrives, then exit
  --faulty-uploads N   the faults above hold for the first N uploads only (each starts with
                       a handshake); later uploads are answered as a healthy panel would

Other roles (instead of the panel's upload answers):
  --device-value HEX2  be the device attached to a panel: answer every request (bytes followed
                       by 10 ms of quiet) with 02 '0' '1' 'R' '0' '1' H H 03, H H being HEX2;
                       nine bytes with 'W' at their fourth place are a write-back and are not
                       answered; --record appends every request and write-back, raw
  --press FILE:K       be a panel pressing key K (1 to 63) of the project FILE: send its TX
                       bytes (count cell and data) one second after start; everything that
                       comes back is recorded with --record
  --press-every MS     press again every MS milliseconds

The simulator serves until SIGTERM, SIGINT or SIGHUP. When its standard input is a pipe or a
socket it also ends when the other end of that input closes, so a parent that closes the
pipe or dies ends it; it never reads that input. A terminal, /dev/null or a file as standard
input is not watched.

Exit status: 0 after an orderly end (signal, end of input, --hangup-at), 1 when the terminal,
link or record file cannot be set up or the terminal fails, 2 for a wrong command line.
)";
  return text;
}

}  // namespace qf40::panelsim
