// What qf40-cli info reports about a loaded project file, worked out without Qt, so that the
// fuzz target runs exactly these steps.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/project_file.h"

namespace qf40::cli {

struct KeyInUse {
  int slot = 0;
  std::string name;  // code page 950 bytes up to the terminator
  std::uint8_t txCount = 0;
};

struct ProjectSummary {
  bool accepted = false;
  std::string verdict;  // DescribeVerdict's line
  bool modeWordRead = false;
  bool signatureRead = false;
  std::optional<int> layout;  // recognised from slot 63
  int keyMapGroups = 0;
  std::uint8_t modelByte = 0;
  std::vector<KeyInUse> keysInUse;  // keys 1 to 63 whose in-use byte is exactly 1
};

ProjectSummary SummarizeProject(const LoadedProject& loaded);

// How much of the file a load read, as the parts that were read whole or in part.
bool ModeWordRead(const LoadedProject& loaded);
bool SignatureRead(const LoadedProject& loaded);

}  // namespace qf40::cli
