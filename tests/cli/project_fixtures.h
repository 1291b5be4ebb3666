// Project files for the export, import and diff tests: a fixed one with stored keys, and random
// ones the editor accepts, from a seed: random bytes everywhere, and records as stores, renames
// and panels leave them, with Big5 names and odd name bytes.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "cli/cli_runner.h"
#include "support/bytes.h"

namespace qf40::cli_test {
using namespace test_support;

// Layout 5 with key 1 stored (TX 10 20 30, RX 41 42, links and times, the name 開燈 in Big5)
// and key 10 renamed "OK" over a longer name, so that its name keeps bytes after the terminator.
Bytes ProjectWithStoredKeys();

// Its export, made once by the tool itself.
const std::string& StoredKeysExport();

// The seed of a run: QF40_ROUNDTRIP_SEED when set, so that other files can be tried, else
// `fallback`.
std::uint64_t RoundTripSeed(std::uint64_t fallback);

// How many files a round-trip test takes through the tool: QF40_ROUNDTRIP_FILES when set.
int RoundTripFiles(int fallback);

class RandomProjects {
 public:
  explicit RandomProjects(std::uint64_t seed) : random_(seed) {}

  // The next accepted file: at least 13732 bytes with "M305" at 13728. The kinds take turns.
  Bytes Next();

 private:
  Bytes AllRandom();
  Bytes Realistic();
  Bytes Uniform();
  Bytes WithTail();

  std::uint8_t RandomByte();
  std::uint32_t RandomWord();
  void RandomName(Bytes& file, std::size_t nameOffset);
  void StoreKey(Bytes& file, int slot);
  void RandomSettingsAndMode(Bytes& file);

  std::mt19937_64 random_;
  int turn_ = 0;
};

}  // namespace qf40::cli_test
