// Fuzz target: the recovery copy reader. Each input is read as it is and once more sealed with
// its true length and checksum, so that the payload's own checks are reached too.
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "model/recovery_copy.h"

using qf40::fuzz::Check;

namespace {

// A copy taken for good is exactly what the writer makes of it: nothing in it was guessed.
void CheckGoodCopy(const qf40::ReadRecovery& read, std::span<const std::uint8_t> file) {
  Check(read.copy.has_value() && read.reason.empty(), "a good copy comes with its content");
  const auto again = qf40::EncodeRecoveryCopy(*read.copy);
  Check(again.has_value(), "a good copy can be written again");
  Check(std::equal(again->begin(), again->end(), file.begin(), file.end()),
        "a good copy is written again byte for byte");
}

void CheckRead(const qf40::ReadRecovery& read, std::span<const std::uint8_t> file) {
  if (read.good()) return CheckGoodCopy(read, file);
  Check(!read.copy.has_value() && !read.reason.empty(), "a refusal says why and holds nothing");
  Check(read.verdict != qf40::RecoveryVerdict::CannotOpen, "bytes in memory always open");
}

void PutLe32(std::vector<std::uint8_t>& file, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) file[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  CheckRead(qf40::DecodeRecoveryCopy(input), input);

  if (size < qf40::kRecoveryHeaderSize) return 0;
  std::vector<std::uint8_t> sealed(input.begin(), input.end());
  std::copy(qf40::kRecoveryMagic.begin(), qf40::kRecoveryMagic.end(), sealed.begin());
  PutLe32(sealed, 12, static_cast<std::uint32_t>(size - qf40::kRecoveryHeaderSize));
  PutLe32(sealed, 16, qf40::RecoveryChecksum(sealed));
  const qf40::ReadRecovery read = qf40::DecodeRecoveryCopy(sealed);
  CheckRead(read, sealed);
  Check(read.verdict != qf40::RecoveryVerdict::Truncated, "a sealed file is whole");
  return 0;
}
