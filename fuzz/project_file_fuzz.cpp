// Fuzz target: the project file reader and everything `qf40-cli info` works out from a file.
// No Qt and no JSON here, so that it runs fast.
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz_check.h"
#include "model/project_file.h"
#include "project_summary.h"

using qf40::fuzz::Check;

namespace {

// Byte loops would be slow under coverage tracing; whole blocks are compared at once.
bool AllFF(std::span<const std::uint8_t> bytes) {
  // The comparison block is built once and sized to kTableSize, so a span of any other length
  // fails the size test before memcmp runs, and memcmp never reads past either buffer.
  static const std::vector<std::uint8_t> kFF(qf40::kTableSize, 0xFF);
  return bytes.size() == kFF.size() && std::memcmp(bytes.data(), kFF.data(), kFF.size()) == 0;
}

// Builds a little-endian 32-bit word, byte 0 lowest: bytes 01 02 03 04 give 0x04030201. Four
// readable bytes must start at p.
std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qf40::LoadedProject loaded = qf40::DecodeProjectFile(data, size);
  const qf40::cli::ProjectSummary summary = qf40::cli::SummarizeProject(loaded);

  // The expected verdict is worked out from the raw input, apart from the decoder: at least
  // kProjectFileSize bytes and the four signature bytes at kSignatureOffset. The size test comes
  // first, so memcmp never reads past a short input.
  const bool signedFile =
      size >= qf40::kProjectFileSize && std::memcmp(data + qf40::kSignatureOffset, "M305", 4) == 0;
  Check(loaded.accepted() == signedFile, "accepted exactly when long enough and signed");
  Check(summary.accepted == loaded.accepted() && !summary.verdict.empty(), "summary verdict");
  if (!loaded.accepted()) {
    Check(AllFF(loaded.table.bytes()), "a refused file leaves an all-FF table");
    Check(summary.keysInUse.empty() && !summary.layout, "a refused file shows no keys");
    return 0;
  }

  // The table must match the leading kTableSize bytes of the input unchanged.
  Check(std::memcmp(loaded.table.bytes().data(), data, qf40::kTableSize) == 0,
        "an accepted file's table is taken as it is");
  // The optional settings must be present on every accepted file, and onValue2 must be the word
  // just before the mode word, read as signed.
  Check(loaded.settings && loaded.settings->onValue2 ==
                               static_cast<std::int32_t>(Le32(data + qf40::kFileModeOffset - 4)),
        "the settings block is read");
  Check(loaded.fileMode == Le32(data + qf40::kFileModeOffset), "the mode word is read");
  Check(!summary.layout || (*summary.layout >= 0 && *summary.layout < 14), "layout 0 to 13");
  Check(summary.keyMapGroups >= 0 && summary.keyMapGroups <= 12, "0 to 12 key groups");
  // Starting at -1 lets any first slot pass the order test. Each later slot must be strictly
  // greater, so duplicate or descending slots fail, and every slot must stay below kKeySlotCount.
  int previous = -1;
  for (const qf40::cli::KeyInUse& key : summary.keysInUse) {
    Check(key.slot > previous && key.slot < qf40::kKeySlotCount, "keys 1 to 63 in order");
    Check(loaded.table.at(key.slot, qf40::field::kInUse) == 1, "in use means exactly 1");
    Check(key.name.size() <= qf40::kKeyNameSize, "a name within its 100 bytes");
    previous = key.slot;
  }
  return 0;
}
