// What a file on disk was when the editor last read or wrote it, so that a save in place can tell
// whether another program (or another editor) changed it since.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qf40 {

struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  std::int64_t modifiedNanoseconds = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of a file this program holds open; none when the system cannot tell.
std::optional<FileStamp> StampOfOpenFile(int fd);

// The stamp of what `path` names now, links followed; none when nothing is there.
std::optional<FileStamp> CurrentStamp(const std::string& path);

// A file that exists and that this user may not write, or that nobody may write (mode 0444 is
// read-only also to root, who could otherwise replace it without a question).
bool IsReadOnlyFile(const std::string& path);

}  // namespace qf40
