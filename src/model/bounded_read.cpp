/*
 * Reads a whole file into memory only when it is a regular file no larger than a limit, and
 * otherwise says why not. The descriptor is opened, checked with fstat and then read in a loop,
 * and every outcome after a successful open goes into one result, so the single close at the end
 * runs on each of those paths.
 */
#include "model/bounded_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qf40 {

namespace {

BoundedRead Refused(BoundedReadProblem problem, std::string reason = {}) {
  BoundedRead result;
  result.problem = problem;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

BoundedRead ReadBoundedRegularFile(const std::string& path, std::size_t limit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return Refused(BoundedReadProblem::Missing);
    return Refused(BoundedReadProblem::Unreadable, std::strerror(errno));
  }
  struct stat info {};
  BoundedRead result;
  if (::fstat(fd, &info) != 0) {
    result = Refused(BoundedReadProblem::Unreadable, std::strerror(errno));
  } else if (!S_ISREG(info.st_mode)) {
    result = Refused(BoundedReadProblem::NotRegularFile);
  } else if (static_cast<std::uint64_t>(info.st_size) > limit) {
    result = Refused(BoundedReadProblem::TooLarge);
  } else {
    // One byte more than the limit tells a file that grew since the look from one that did not.
    result.bytes.resize(limit + 1);
    std::size_t total = 0;
    while (total < result.bytes.size()) {
      const ssize_t got = ::read(fd, result.bytes.data() + total, result.bytes.size() - total);
      // An interrupted read is tried again rather than treated as a failure.
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        result = Refused(BoundedReadProblem::Unreadable, std::strerror(errno));
        break;
      }
      if (got == 0) break;
      total += static_cast<std::size_t>(got);
    }
    if (result.problem == BoundedReadProblem::None) {
      // With a limit of 4 and a file that grew to 9 bytes after the fstat, the loop stops at 5
      // bytes and the file is refused as too large.
      if (total > limit) {
        result = Refused(BoundedReadProblem::TooLarge);
      } else {
        result.bytes.resize(total);
      }
    }
  }
  ::close(fd);
  return result;
}

}  // namespace qf40
