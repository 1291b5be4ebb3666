#include "model/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "model/header_templates.h"

namespace qf40 {

namespace {

void PutLe32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Little-endian over zero: the bytes that are there, missing ones count as 0.
std::uint32_t GetLe32(const std::uint8_t* data, std::size_t available) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4 && i < available; ++i) value |= std::uint32_t{data[i]} << (8 * i);
  return value;
}

std::string SystemError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links one hop at a time, so that a dangling link still names the file to
// create. Fails with a reason on a loop or a folder that cannot be searched.
std::optional<std::string> ResolveTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) {
      if (errno == ENOENT) return std::nullopt;
      return SystemError("cannot look at " + target);
    }
    if (!S_ISLNK(info.st_mode)) return std::nullopt;
    std::string pointee(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096), '\0');
    const ssize_t length = ::readlink(target.c_str(), pointee.data(), pointee.size());
    if (length < 0) return SystemError("cannot read the link " + target);
    pointee.resize(static_cast<std::size_t>(length));
    target = pointee.starts_with('/') ? pointee : FolderOf(target) + "/" + pointee;
  }
  return "cannot save through " + path + ": too many levels of symbolic links";
}

// Only a regular file is ever replaced; anything else is left exactly as it is.
std::optional<std::string> RefuseIfNotRegular(const std::string& target, const struct stat& info) {
  if (S_ISREG(info.st_mode)) return std::nullopt;
  const char* kind = S_ISDIR(info.st_mode)                            ? "a folder"
                     : S_ISFIFO(info.st_mode)                         ? "a named pipe"
                     : S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode) ? "a device"
                     : S_ISSOCK(info.st_mode)                         ? "a socket"
                                                                      : "not a regular file";
  return target + " is " + kind + ", not a project file; choose another file name";
}

// The temporary file's name is fixed per target, so that one left behind by a killed save tells
// what it is and the next save of the same file clears it away.
std::string TemporaryNameFor(const std::string& target) {
  return FolderOf(target) + "/." + NameOf(target) + kSavingSuffix;
}

// Creates the temporary file with the replaced file's owner, group and mode (owner and group
// where the system permits); a new file gets the usual 0666 less the umask.
int CreateTemporary(const std::string& tempPath, const struct stat* replaced) {
  const mode_t createMode = replaced != nullptr ? 0600 : 0666;
  const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tempPath.c_str(), flags, createMode);
  if (fd < 0 && errno == EEXIST && ::unlink(tempPath.c_str()) == 0) {
    fd = ::open(tempPath.c_str(), flags, createMode);
  }
  if (fd < 0 || replaced == nullptr) return fd;
  // Changing the owner may clear set-id bits, so the mode comes after it.
  if (::fchown(fd, replaced->st_uid, replaced->st_gid) != 0) {
    (void)::fchown(fd, static_cast<uid_t>(-1), replaced->st_gid);
  }
  if (::fchmod(fd, replaced->st_mode & 07777) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlink(tempPath.c_str());
    errno = error;
    return -1;
  }
  return fd;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// What a refused load leaves. One block fill: a byte loop is slow under fuzzing's tracing.
void FillRefused(KeyTable& table) {
  std::fill_n(table.bytes().data(), kTableSize, std::uint8_t{0xFF});
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Reads until `size` bytes or the end; false with errno set when a read fails.
bool ReadUpTo(int fd, std::uint8_t* data, std::size_t size, std::size_t& total) {
  total = 0;
  while (total < size) {
    const ssize_t got = ::read(fd, data + total, size - total);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

std::array<std::uint8_t, kProjectFileSize> EncodeProjectFile(const ProjectFile& project) {
  std::array<std::uint8_t, kProjectFileSize> image{};
  std::ranges::copy(project.table.bytes(), image.begin());
  const auto& s = project.settings;
  const std::array<std::int32_t, 7> values = {s.baud,     s.dataBits, s.parity,  s.stopBits,
                                              s.onValue1, s.offValue, s.onValue2};
  for (std::size_t i = 0; i < values.size(); ++i) {
    PutLe32(image.data() + kSettingsOffset + 4 * i, static_cast<std::uint32_t>(values[i]));
  }
  PutLe32(image.data() + kFileModeOffset, project.fileMode);
  std::ranges::copy(kFileSignature, image.begin() + kSignatureOffset);
  return image;
}

std::optional<std::string> SaveProjectFile(const std::string& path, const ProjectFile& project) {
  return SaveFileReplacing(path, EncodeProjectFile(project));
}

std::optional<std::string> SaveFileReplacing(const std::string& path,
                                             std::span<const std::uint8_t> bytes) {
  std::string target;
  if (auto failure = ResolveTarget(path, target)) return failure;
  struct stat existing {};
  const bool replacing = ::stat(target.c_str(), &existing) == 0;
  if (!replacing && errno != ENOENT) return SystemError("cannot look at " + target);
  if (replacing) {
    if (auto refusal = RefuseIfNotRegular(target, existing)) return refusal;
  }

  const std::string temp = TemporaryNameFor(target);
  const int fd = CreateTemporary(temp, replacing ? &existing : nullptr);
  if (fd < 0) return SystemError("cannot create " + temp);

  std::optional<std::string> failure;
  if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
    failure = SystemError("cannot write " + temp);
  }
  if (::close(fd) != 0 && !failure) failure = SystemError("cannot write " + temp);
  if (!failure && ::rename(temp.c_str(), target.c_str()) != 0) {
    failure = SystemError("cannot replace " + target);
  }
  if (failure) {
    ::unlink(temp.c_str());
    return failure;
  }
  SyncFolder(FolderOf(target));
  return std::nullopt;
}

LoadedProject DecodeProjectFile(const std::uint8_t* data, std::size_t size) {
  LoadedProject loaded;
  loaded.bytesRead = std::min(size, kProjectFileSize);
  if (size >= kFileModeOffset) {
    const auto* block = data + kSettingsOffset;
    auto value = [&](int i) { return static_cast<std::int32_t>(GetLe32(block + 4 * i, 4)); };
    loaded.settings =
        ProjectSettings{value(0), value(1), value(2), value(3), value(4), value(5), value(6)};
  }
  if (size > kFileModeOffset) {
    loaded.fileMode = GetLe32(data + kFileModeOffset, size - kFileModeOffset);
  }
  for (std::size_t i = 0; i < 4 && kSignatureOffset + i < size; ++i) {
    loaded.signature[i] = data[kSignatureOffset + i];
  }
  const bool signatureOk = std::ranges::equal(loaded.signature, kFileSignature);
  if (size < kProjectFileSize) {
    loaded.verdict = LoadVerdict::TooShort;
  } else if (!signatureOk) {
    loaded.verdict = LoadVerdict::WrongSignature;
  } else {
    loaded.verdict = LoadVerdict::Accepted;
  }
  if (loaded.accepted()) {
    std::copy_n(data, kTableSize, loaded.table.bytes().begin());
  } else {
    FillRefused(loaded.table);
  }
  return loaded;
}

namespace {
OpenProblem OpenProblemOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return OpenProblem::Missing;
    case EACCES:
    case EPERM:
      return OpenProblem::NoPermission;
    case EISDIR:
      return OpenProblem::Directory;
    default:
      return OpenProblem::Other;
  }
}
}  // namespace

LoadedProject LoadProjectFile(const std::string& path) {
  auto refuseUnopened = [](std::string reason, OpenProblem problem) {
    LoadedProject loaded;
    loaded.verdict = LoadVerdict::CannotOpen;
    loaded.reason = std::move(reason);
    loaded.openProblem = problem;
    std::ranges::fill(loaded.table.bytes(), 0xFF);
    return loaded;
  };
  // Non-blocking so that a named pipe without a writer cannot hang the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    return refuseUnopened(std::strerror(error), OpenProblemOf(error));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int error = errno;
    ::close(fd);
    return refuseUnopened(std::strerror(error), OpenProblemOf(error));
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return S_ISDIR(info.st_mode)
               ? refuseUnopened("is a directory", OpenProblem::Directory)
               : refuseUnopened("is not a regular file", OpenProblem::NotRegularFile);
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::array<std::uint8_t, kProjectFileSize> image{};
  std::size_t size = 0;
  const bool readOk = ReadUpTo(fd, image.data(), image.size(), size);
  const int readError = errno;
  ::close(fd);
  if (!readOk) {
    return refuseUnopened(std::string("read error: ") + std::strerror(readError),
                          OpenProblem::ReadError);
  }
  return DecodeProjectFile(image.data(), size);
}

std::string DescribeVerdict(const LoadedProject& loaded) {
  switch (loaded.verdict) {
    case LoadVerdict::Accepted:
      return "accepted";
    case LoadVerdict::CannotOpen:
      return "cannot be opened: " + loaded.reason;
    case LoadVerdict::TooShort:
      return "shorter than 13732 bytes (" + std::to_string(loaded.bytesRead) + " bytes)";
    case LoadVerdict::WrongSignature:
      return "wrong signature (not \"M305\")";
  }
  return {};
}

}  // namespace qf40
