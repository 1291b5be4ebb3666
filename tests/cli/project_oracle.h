// Expected project-file bytes, written down from the file format's description alone, so that
// the tool is checked against something other than the code it runs.
#pragma once

#include <cstdint>
#include <string>

#include "cli_runner.h"

namespace qf40::cli_test {

inline constexpr std::size_t kRecord = 214;
inline constexpr std::size_t kTable = 64 * kRecord;  // 13696
inline constexpr std::size_t kFileSize = 13732;
inline constexpr std::size_t kModeOffset = 13724;
inline constexpr std::size_t kSignatureOffset = 13728;
inline constexpr std::size_t kHeaderOffset = 63 * kRecord;

struct LayoutName {
  const char* model;
  const char* caption;  // columns x rows
  int keys;
};
const LayoutName& ExpectedLayout(int layout);  // 0..13

// Slot 63 as the template of the layout sets it.
Bytes HeaderTemplate(int layout);

// The whole file a freshly started editor saves after a new project of the layout.
Bytes NewProjectFile(int layout);

// Byte patches on a file image.
std::size_t RecordOffset(int slot);
void PutText(Bytes& file, std::size_t offset, const std::string& text);
void PutUint32(Bytes& file, std::size_t offset, std::uint32_t value);

}  // namespace qf40::cli_test
