// The 13732-byte .qfe project file: key table, settings block, mode word, signature.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "model/file_replace.h"
#include "model/file_stamp.h"
#include "model/key_record.h"

namespace qf40 {

inline constexpr std::size_t kProjectFileSize = 13732;
inline constexpr std::size_t kSettingsOffset = 13696;
inline constexpr std::size_t kFileModeOffset = 13724;
inline constexpr std::size_t kSignatureOffset = 13728;

// Seven little-endian 32-bit values in file order.
struct ProjectSettings {
  std::int32_t baud = -1;
  std::int32_t dataBits = -1;
  std::int32_t parity = -1;
  std::int32_t stopBits = -1;
  std::int32_t onValue1 = 255;
  std::int32_t offValue = 255;
  std::int32_t onValue2 = 255;
  friend bool operator==(const ProjectSettings&, const ProjectSettings&) = default;
};

struct ProjectFile {
  KeyTable table;
  ProjectSettings settings;
  std::uint32_t fileMode = 0;
};

// The whole file image. The signature written is always "M305".
std::array<std::uint8_t, kProjectFileSize> EncodeProjectFile(const ProjectFile& project);

// Saves through SaveFileReplacing.
std::optional<std::string> SaveProjectFile(const std::string& path, const ProjectFile& project);

enum class LoadVerdict { Accepted, CannotOpen, TooShort, WrongSignature };
// Why a file could not be opened, for a message in the user's language.
enum class OpenProblem {
  None,
  Missing,
  NoPermission,
  Directory,
  NotRegularFile,
  ReadError,
  LinkLoop,
  Other
};

struct LoadedProject {
  LoadVerdict verdict = LoadVerdict::CannotOpen;
  std::string reason;  // for CannotOpen: what the system said
  OpenProblem openProblem = OpenProblem::None;
  std::size_t bytesRead = 0;
  KeyTable table;                           // all 0xFF unless accepted
  std::optional<ProjectSettings> settings;  // present when the block was read whole
  std::uint32_t fileMode = 0;               // as read (partial bytes over zero)
  std::array<std::uint8_t, 4> signature{};  // as read (missing bytes 0)
  std::optional<FileStamp> stamp;           // the file that was read, when it was opened
  bool accepted() const { return verdict == LoadVerdict::Accepted; }
};

// Reads at most the first 13732 bytes. Accepted when the mode word was read (at least one byte)
// and the four signature bytes are "M305".
LoadedProject LoadProjectFile(const std::string& path);
LoadedProject DecodeProjectFile(const std::uint8_t* data, std::size_t size);

// One line for a refusal: "cannot be opened: ...", "shorter than 13732 bytes", "wrong signature".
std::string DescribeVerdict(const LoadedProject& loaded);

}  // namespace qf40
