// Replacing a file on disk so that the old one stays whole until the new one is complete.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace qf40 {

// A save writes ".keys.qfe" + this + "-" + six random characters beside "keys.qfe" and renames
// it into place. Each save holds a lock on its own temporary file while it lives, so a file with
// this name that nobody holds is the leftover of a killed save, and the next save of that file
// removes it.
inline constexpr const char* kSavingSuffix = ".qf40-saving";

// Writes through a temporary file in the same folder and renames it into place. A symbolic link
// is followed (a dangling one creates its target); a target that exists but is no regular file
// (a folder, a named pipe, a device) is refused. The replaced file's owner, group and mode carry
// over. Returns the reason on failure; the file that was there is then untouched and no
// temporary file is left. Two saves of one file at once each write their own temporary file.
std::optional<std::string> SaveFileReplacing(const std::string& path,
                                             std::span<const std::uint8_t> bytes);

}  // namespace qf40
