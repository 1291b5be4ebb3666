// Fuzz target: the upload engine fed any panel answers at any times. The input is read as a
// stream: for every wait the engine asks for, one length byte, one delay byte and that many
// answer bytes. A panel that says anything must end the upload in a described state, within
// the frames the protocol allows.
#include <algorithm>
#include <cstdint>
#include <span>

#include "fuzz_check.h"
#include "model/project_document.h"
#include "protocol/upload_engine.h"

using qf40::fuzz::Check;
using namespace qf40::protocol;

namespace {

class InputStream {
 public:
  InputStream(const std::uint8_t* data, std::size_t size) : rest_(data, size) {}
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const std::uint8_t b = rest_.front();
    rest_ = rest_.subspan(1);
    return b;
  }
  std::span<const std::uint8_t> Bytes(std::size_t count) {
    const std::size_t n = std::min(count, rest_.size());
    const auto taken = rest_.first(n);
    rest_ = rest_.subspan(n);
    return taken;
  }

 private:
  std::span<const std::uint8_t> rest_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  InputStream input(data, size);
  const qf40::ProjectFile project = qf40::NewProjectFile(input.Byte() % 14);
  SlotFrameValues values;
  values.uploadsBoxValues = (input.Byte() & 1) != 0;
  UploadEngine engine(project.table, values);

  Tick now = 0xFFFFF000u;  // across the wrap
  int sends = 0;
  for (int step = 0; step < 2000; ++step) {
    const UploadAction action = engine.Next(now);
    switch (action.kind) {
      case UploadAction::Kind::Finish:
        Check(IsEnd(engine.Status()), "a finished upload has an end status");
        Check(engine.SlotsAcknowledged() >= 0 && engine.SlotsAcknowledged() <= kUploadSlots,
              "acknowledged slots within 0..64");
        Check(engine.Status() != UploadStatus::Succeeded ||
                  engine.SlotsAcknowledged() == kUploadSlots,
              "success only after 64 acknowledgements");
        Check(sends <= 1 + 2 * kUploadSlots, "at most the handshake and two tries a slot");
        if (const auto& copy = engine.HeaderCopy()) {
          Check(copy->count <= kUploadFrameSize, "the header copy fits one frame");
        }
        return 0;
      case UploadAction::Kind::Send:
        Check(action.bytes.size() == kUploadFrameSize, "every frame is 116 bytes");
        ++sends;
        break;
      case UploadAction::Kind::Pause:
      case UploadAction::Kind::Listen:
        now += action.milliseconds;
        if (action.kind == UploadAction::Kind::Listen) {
          engine.FeedHandshakeAnswer(input.Bytes(input.Byte()));
        }
        break;
      case UploadAction::Kind::AwaitAnswer: {
        const std::uint8_t length = input.Byte();
        now += static_cast<Tick>(input.Byte()) * 8u;  // up to about two windows late
        if (length == 0xFF) {
          engine.FeedDeviceLost();
          break;
        }
        const auto answer = input.Bytes(length % 8);
        // Too few bytes: the wait ran to its deadline, as a port's wait does.
        const bool deadlineAhead = TicksBetween(now, action.deadline) < 0x80000000u;
        if (static_cast<std::int32_t>(answer.size()) < action.count && deadlineAhead) {
          now = action.deadline;
        }
        engine.FeedSlotAnswer(answer, now);
        break;
      }
      case UploadAction::Kind::Drain:
      case UploadAction::Kind::ResetReceived:
        break;
    }
  }
  Check(false, "the upload ends within 2000 steps");
  return 0;
}
