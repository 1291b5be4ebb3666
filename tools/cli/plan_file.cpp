/*
 * Reads a plan file through POSIX calls so that the file's type and size can be checked on the
 * open descriptor before any data is read. Descriptor closes that descriptor on every return path
 * and cannot be copied, so the descriptor is closed once. ReadPlanFile returns either the whole
 * text or a reason phrase, never both.
 */
#include "plan_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace qf40::cli {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

std::string SystemReason(int error) {
  return std::strerror(error);
}

std::string TooLarge() {
  // The limit in whole mebibytes: 4 * 1024 * 1024 / (1024 * 1024) gives 4.
  return "larger than " + std::to_string(kMaxPlanSize / (1024 * 1024)) + " MiB, so not a plan";
}

}  // namespace

PlanText ReadPlanFile(const std::string& path) {
  // Non-blocking, so that opening a named pipe without a writer returns at once.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) return {std::nullopt, "cannot be read: " + SystemReason(errno)};
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) {
    return {std::nullopt, "cannot be read: " + SystemReason(errno)};
  }
  if (S_ISDIR(info.st_mode)) return {std::nullopt, "is a directory, not a plan"};
  if (!S_ISREG(info.st_mode)) {
    return {std::nullopt, "is not a regular file (a device, pipe or socket), not a plan"};
  }
  // The size from fstat refuses a large file before any of it is read. The read loop checks again
  // because the size can change after fstat.
  if (static_cast<std::size_t>(info.st_size) > kMaxPlanSize) return {std::nullopt, TooLarge()};

  std::string text;
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(file.get(), buffer.data(), buffer.size());
    // A read interrupted by a signal is retried rather than reported as an error.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return {std::nullopt, "read error: " + SystemReason(errno)};
    if (got == 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(got));
    // The file may grow while it is read.
    if (text.size() > kMaxPlanSize) return {std::nullopt, TooLarge()};
  }
  return {std::move(text), {}};
}

}  // namespace qf40::cli
