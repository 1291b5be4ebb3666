// The recovery copy: what an editor that ends without saving leaves behind so that the next start
// can bring the unsaved work back. One file, versioned and checked, read as outside input.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/cell_text.h"
#include "model/project_file.h"

namespace qf40 {

// A data cell typed into and not stored yet: it comes back as typed, not stored.
struct TypedCell {
  int key = -1;   // slot 0..63
  int cell = -1;  // data cell 0..99
  CellText text;
  friend bool operator==(const TypedCell&, const TypedCell&) = default;
};

struct RecoveryCopy {
  // The project file exactly as a save would write it (EncodeProjectFile), so that saving the
  // recovered project writes the same bytes.
  std::array<std::uint8_t, kProjectFileSize> project{};
  std::string fileName;  // as the user named it, so that Ctrl+S writes where they meant
  // The project came from that file or was saved to it, so Ctrl+S writes there without asking;
  // false for a new project that only carries a proposed name.
  bool savesInPlace = false;
  DisplayMode displayMode = DisplayMode::Hex;
  int currentKey = -1;                                 // -1 or slot 0..63
  std::vector<TypedCell> typedCells;                   // at most one per key and cell
  std::chrono::system_clock::time_point lastChange{};  // kept to the millisecond
  friend bool operator==(const RecoveryCopy&, const RecoveryCopy&) = default;
};

// Layout (integers little-endian):
//   0  "QF40RCV\n"            magic
//   8  u32 version             1
//  12  u32 payload length      bytes after the header
//  16  u32 CRC-32              over bytes 8..15 and the payload
//  20  payload, version 1:
//      i64 last change, milliseconds since 1970 UTC, up to 2200
//      u8 display mode (0 hex, 1 ASCII), u8 current key (0xFF none, else 0..63)
//      u8 saves in place (0 or 1)
//      u16 file name length, the name's bytes (1..4096, no NUL)
//      13732 project bytes (accepted by the project reader)
//      u16 typed cell count, then per cell: u8 key, u8 cell, u16 length, the code points as u32
inline constexpr std::array<char, 8> kRecoveryMagic = {'Q', 'F', '4', '0', 'R', 'C', 'V', '\n'};
inline constexpr std::uint32_t kRecoveryVersion = 1;
inline constexpr std::size_t kRecoveryHeaderSize = 20;
// Bounds what a reader allocates; a copy beyond them is never written.
inline constexpr std::size_t kMaxRecoveryCopySize = 4u << 20;
inline constexpr std::size_t kMaxRecoveryFileNameSize = 4096;
inline constexpr std::size_t kMaxTypedCellLength = 1024;  // code points

// The whole file, or the reason it cannot be written (a name or a cell beyond the bounds).
std::optional<std::vector<std::uint8_t>> EncodeRecoveryCopy(const RecoveryCopy& copy,
                                                            std::string* reason = nullptr);

enum class RecoveryVerdict { Good, CannotOpen, Truncated, Damaged, FutureVersion };

struct ReadRecovery {
  RecoveryVerdict verdict = RecoveryVerdict::CannotOpen;
  std::string reason;                // why it is not good, in a few words
  std::optional<RecoveryCopy> copy;  // exactly when Good
  bool good() const { return verdict == RecoveryVerdict::Good; }
};

// Refuses anything that is not a whole copy of a version this program knows.
ReadRecovery DecodeRecoveryCopy(std::span<const std::uint8_t> file);
// Reads at most kMaxRecoveryCopySize + 1 bytes of a regular file; links are not followed.
ReadRecovery ReadRecoveryCopy(const std::string& path);
// Through SaveFileReplacing, as saves write: a copy on disk is always the old one or the new one.
std::optional<std::string> WriteRecoveryCopy(const std::string& path, const RecoveryCopy& copy);

// CRC-32 of what the header's checksum covers; for tools and fuzzing that seal a made-up file.
std::uint32_t RecoveryChecksum(std::span<const std::uint8_t> file);

}  // namespace qf40
