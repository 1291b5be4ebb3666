/*
 * Fills a FileStamp from what the system reports of a file, by open descriptor or by path with
 * links followed, and tells whether a regular file is read-only; a lookup that fails gives no
 * stamp, or false.
 */
#include "model/file_stamp.h"

#include <sys/stat.h>
#include <unistd.h>

namespace qf40 {

namespace {

FileStamp StampOf(const struct stat& info) {
  return {.device = static_cast<std::uint64_t>(info.st_dev),
          .inode = static_cast<std::uint64_t>(info.st_ino),
          .size = static_cast<std::int64_t>(info.st_size),
          .modifiedSeconds = static_cast<std::int64_t>(info.st_mtim.tv_sec),
          .modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
}

}  // namespace

std::optional<FileStamp> StampOfOpenFile(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return StampOf(info);
}

std::optional<FileStamp> CurrentStamp(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::nullopt;
  return StampOf(info);
}

bool IsReadOnlyFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Read-only when no write bit is set at all, which holds even for root, or when the access check
  // denies this user writing.
  return (info.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

}  // namespace qf40
