#include "model/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <random>

namespace qf40 {

namespace {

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

// ".keys.qfe.qf40-saving": every temporary file of one target starts with it. A long name is cut
// (never inside a UTF-8 character) so that the whole temporary name stays within the 255 bytes a
// file name may have; names alike in their first 200-odd bytes then share leftovers, which only
// ever removes files no save holds.
std::string TemporaryPrefix(const std::string& target) {
  constexpr std::size_t kNameMax = 255;
  const std::size_t room = kNameMax - 1 - std::strlen(kSavingSuffix) - 7;  // ".", "-XXXXXX"
  std::string name = NameOf(target);
  if (name.size() > room) {
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  return "." + name + kSavingSuffix;
}

// Earlier versions used the bare prefix; a save now adds "-" and six characters.
bool IsTemporaryOf(const std::string& prefix, std::string_view name) {
  if (!name.starts_with(prefix)) return false;
  const std::string_view rest = name.substr(prefix.size());
  return rest.empty() || (rest.size() == 7 && rest[0] == '-');
}

std::string RandomTag() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string tag = "-";
  for (int i = 0; i < 6; ++i) tag += kAlphabet[pick(generator)];
  return tag;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes temporary files of this target that no save holds: a live save keeps its lock until
// its rename, and the lock dies with a killed process. Links and other non-files under such a
// name are no save's and go too, without being followed.
void RemoveLeftovers(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = TemporaryPrefix(target);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryOf(prefix, entry->d_name)) continue;
    const std::string path = folder + "/" + entry->d_name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      struct stat info {};
      if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) ::unlink(path.c_str());
      continue;
    }
    struct stat opened {};
    struct stat named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
        ::lstat(path.c_str(), &named) == 0 && SameFile(opened, named) && S_ISREG(named.st_mode)) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

struct Temporary {
  int fd = -1;
  std::string path;
};

// Creates a temporary file of a name no other save uses, locked for as long as it is open.
// O_EXCL as mkstemp does, but with the mode a new file would get, since mkstemp forces 0600.
// A cleaner may remove the file between its creation and the lock; then it is made anew.
Temporary CreateLockedTemporary(const std::string& target, mode_t createMode) {
  const std::string stem = FolderOf(target) + "/" + TemporaryPrefix(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    Temporary temp{-1, stem + RandomTag()};
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    temp.fd = ::open(temp.path.c_str(), flags, createMode);
    if (temp.fd < 0 && errno == EEXIST) continue;
    if (temp.fd < 0) return temp;
    struct stat opened {};
    struct stat named {};
    if (::flock(temp.fd, LOCK_EX) == 0 && ::fstat(temp.fd, &opened) == 0 &&
        ::lstat(temp.path.c_str(), &named) == 0 && SameFile(opened, named)) {
      return temp;
    }
    ::close(temp.fd);
  }
  errno = EEXIST;
  return {-1, stem + "-XXXXXX"};
}

// Creates the temporary file with the replaced file's owner, group and mode (owner and group
// where the system permits); a new file gets the usual 0666 less the umask.
Temporary CreateTemporary(const std::string& target, const struct stat* replaced) {
  Temporary temp = CreateLockedTemporary(target, replaced != nullptr ? 0600 : 0666);
  if (temp.fd < 0 || replaced == nullptr) return temp;
  // Changing the owner may clear set-id bits, so the mode comes after it.
  if (::fchown(temp.fd, replaced->st_uid, replaced->st_gid) != 0) {
    (void)::fchown(temp.fd, static_cast<uid_t>(-1), replaced->st_gid);
  }
  if (::fchmod(temp.fd, replaced->st_mode & 07777) != 0) {
    const int error = errno;
    ::unlink(temp.path.c_str());
    ::close(temp.fd);
    errno = error;
    temp.fd = -1;
  }
  return temp;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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

}  // namespace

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

  RemoveLeftovers(target);
  const Temporary temp = CreateTemporary(target, replacing ? &existing : nullptr);
  if (temp.fd < 0) return SystemError("cannot create " + temp.path);

  std::optional<std::string> failure;
  if (!WriteAll(temp.fd, bytes.data(), bytes.size()) || ::fsync(temp.fd) != 0) {
    failure = SystemError("cannot write " + temp.path);
  }
  if (!failure && ::rename(temp.path.c_str(), target.c_str()) != 0) {
    failure = SystemError("cannot replace " + target);
  }
  if (failure) ::unlink(temp.path.c_str());
  // Closing drops the lock, so only after the rename or the removal.
  if (::close(temp.fd) != 0 && !failure) failure = SystemError("cannot write " + target);
  if (failure) return failure;
  SyncFolder(FolderOf(target));
  return std::nullopt;
}

}  // namespace qf40
