/*
 * Gives each running editor its own locked place in a shared folder and finds the copies left by
 * editors that no longer hold their lock. Open creates the folder and claims a fresh, randomly
 * named lock file with O_EXCL; the flock on lockFd_ stays held until the RecoveryFolder is
 * destroyed or assigned over. ScanLeftovers lists the folder and tries to lock each other copy's
 * lock file without waiting. A copy it can lock and read becomes a LeftoverCopy that keeps holding
 * that lock; a copy it cannot read is moved aside. TakeOver renames a leftover onto this editor's
 * copy path, and Write first restores its own lock if the lock file was removed.
 */
#include "model/recovery_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <set>
#include <utility>

#include "model/file_replace.h"

namespace qf40 {

namespace {

// errno is read here, so this must run right after the failing call, before any close or unlink
// can overwrite it.
std::string FolderError(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

bool EndsWith(std::string_view name, std::string_view suffix) {
  // Strictly longer than the suffix, so a name that is only the suffix yields no empty id.
  return name.size() > suffix.size() && name.ends_with(suffix);
}

// Builds "editor-", the process id, "-" and six characters; collisions are handled by Open
// retrying, since the lock file is created with O_EXCL.
std::string NewPlaceId() {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  // sizeof counts the terminating NUL, so the upper bound 62 - 1 = 61 covers exactly the 62
  // letters and digits.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string id = "editor-" + std::to_string(::getpid()) + "-";
  for (int i = 0; i < 6; ++i) id += kAlphabet[pick(generator)];
  return id;
}

// Both device and inode must match, because inode numbers repeat across file systems.
bool SameInode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

struct LockClaim {
  int fd = -1;
  int openError = 0;  // what a failed open said; 0 when the lock was held or lost
};

// Takes the lock of a lock file without waiting; no fd when another process holds it (its
// editor runs). A scan may remove a lock file that nobody holds yet, between another editor's
// open and its lock, so a lock only counts on the file that still has the name.
LockClaim ClaimLockFile(const std::string& path, bool mustBeNew) {
  // The loop retries only when the locked file is no longer the one at the name; after ten lost
  // races it returns no fd and no error.
  for (int attempt = 0; attempt < 10; ++attempt) {
    // O_NOFOLLOW refuses a symlink at the name. With mustBeNew, O_EXCL makes a name already taken
    // fail with EEXIST, which Open treats as a cue to try another id.
    const int flags = O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (mustBeNew ? O_EXCL : 0);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) return {-1, errno};
    // A lock held elsewhere gives fd -1 with openError 0, meaning "in use" rather than failure.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return {};
    }
    struct stat opened {};
    struct stat named {};
    // If a scan unlinked the file between open and flock, this lock sits on a nameless inode that
    // nobody else can see, so it is dropped and the name is opened anew.
    if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        SameInode(opened, named) && S_ISREG(named.st_mode)) {
      return {fd, 0};
    }
    ::close(fd);
    // With mustBeNew, the name is given up without an error, and Open moves on to a fresh id.
    if (mustBeNew) return {};
  }
  return {};
}

// Removes the lock file while still holding its lock, then lets go of it.
void DropLock(int fd, const std::string& lockPath, bool removeFile) {
  if (fd < 0) return;
  // Unlinking before close means no other process can have locked this file yet. One that opened
  // the name meanwhile fails the inode check in ClaimLockFile and retries.
  if (removeFile) ::unlink(lockPath.c_str());
  ::close(fd);
}

bool Exists(const std::string& path) {
  struct stat info {};
  // lstat, so a symlink counts as existing without being followed.
  return ::lstat(path.c_str(), &info) == 0;
}

// The fsync on the directory makes earlier renames and unlinks in it durable; if the folder cannot
// be opened, the sync is skipped silently.
void SyncRecoveryFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// mkdir -p with 0700 for what it creates: the copies hold the user's unsaved work.
std::optional<std::string> MakeFolder(const std::string& folder) {
  // Tries each prefix that ends before a '/'. Searching from index 1 skips a leading '/'; for
  // example, "/home/u/rec" tries "/home", "/home/u", then "/home/u/rec". Existing parts fail with
  // EEXIST and keep their own modes.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string prefix = folder.substr(0, slash);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      return FolderError("cannot create the recovery folder " + prefix);
    }
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  // stat follows symlinks, so a link to a folder is accepted.
  if (::stat(folder.c_str(), &info) != 0)
    return FolderError("cannot use the recovery folder " + folder);
  if (!S_ISDIR(info.st_mode)) return folder + " is no folder; recovery copies cannot be kept";
  return std::nullopt;
}

struct FolderNames {
  std::set<std::string> copies;  // ids with a copy
  std::set<std::string> locks;   // ids with a lock file
};

FolderNames ListFolder(const std::string& folder) {
  FolderNames names;
  DIR* dir = ::opendir(folder.c_str());
  // An unreadable folder yields empty sets, so a scan finds nothing.
  if (dir == nullptr) return names;
  const std::string_view copySuffix = kRecoveryCopySuffix;
  const std::string_view lockSuffix = kRecoveryLockSuffix;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    // This also skips "." and "..".
    if (name.starts_with('.')) continue;  // a save's temporary file
    // Names moved aside end in kDamagedCopySuffix and match neither suffix, so they are never
    // listed again.
    if (EndsWith(name, copySuffix))
      names.copies.emplace(name.substr(0, name.size() - copySuffix.size()));
    if (EndsWith(name, lockSuffix))
      names.locks.emplace(name.substr(0, name.size() - lockSuffix.size()));
  }
  ::closedir(dir);
  return names;
}

// Temporary files of a copy whose editor is gone: nobody will rename them into place.
void RemoveKilledWrites(const std::string& folder, const std::string& copyName) {
  // Called only once the copy's lock is held, so no writer of that copy can still be running.
  const std::string prefix = "." + copyName + kSavingSuffix;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::string_view(entry->d_name).starts_with(prefix)) {
      ::unlink((folder + "/" + entry->d_name).c_str());
    }
  }
  ::closedir(dir);
}

// A free name beside the copy: ".damaged", then ".damaged-2", ... Never replaces a file.
std::optional<std::string> MoveAside(const std::string& path) {
  // Tries up to 999 names; if all are taken, the copy stays where it is.
  for (int n = 1; n < 1000; ++n) {
    const std::string aside =
        path + kDamagedCopySuffix + (n == 1 ? std::string() : "-" + std::to_string(n));
    // link fails with EEXIST on a taken name, so an existing file is never overwritten; only after
    // the link succeeds is the old name removed.
    if (::link(path.c_str(), aside.c_str()) == 0) {
      ::unlink(path.c_str());
      return aside;
    }
    if (errno == EEXIST) continue;
    // Without hard links the name is checked first; the place is locked, so nobody races.
    if (Exists(aside)) continue;
    // Unlike link, rename would replace a file at the name, which is why Exists is checked first.
    if (::rename(path.c_str(), aside.c_str()) == 0) return aside;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

LeftoverCopy::LeftoverCopy(int lockFd, std::string path, std::string lockPath, RecoveryCopy copy)
    : lockFd_(lockFd),
      path_(std::move(path)),
      lockPath_(std::move(lockPath)),
      copy_(std::move(copy)) {}

// The source is left with fd -1, so its destructor releases nothing.
LeftoverCopy::LeftoverCopy(LeftoverCopy&& other) noexcept
    : lockFd_(std::exchange(other.lockFd_, -1)),
      path_(std::move(other.path_)),
      lockPath_(std::move(other.lockPath_)),
      copy_(std::move(other.copy_)) {}

LeftoverCopy& LeftoverCopy::operator=(LeftoverCopy&& other) noexcept {
  if (this != &other) {
    // This object's own lock is dropped without removing its lock file, as with dropping an
    // unanswered offer.
    Release(false);
    lockFd_ = std::exchange(other.lockFd_, -1);
    path_ = std::move(other.path_);
    lockPath_ = std::move(other.lockPath_);
    copy_ = std::move(other.copy_);
  }
  return *this;
}

LeftoverCopy::~LeftoverCopy() {
  // The lock file stays; the copy is found again at the next start because its lock is free.
  Release(false);
}

void LeftoverCopy::Release(bool removeLockFile) {
  DropLock(lockFd_, lockPath_, removeLockFile);
  lockFd_ = -1;
}

std::optional<std::string> LeftoverCopy::Discard() && {
  // ENOENT counts as removed, since the copy is gone either way.
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
    // The message is built before Release closes the fd, so errno still describes the unlink.
    auto failure = FolderError("cannot remove the recovery copy " + path_);
    Release(false);
    return failure;
  }
  // The lock file is removed while still locked, then released.
  Release(true);
  return std::nullopt;
}

RecoveryFolder::RecoveryFolder(std::string folder, std::string copyPath, std::string lockPath,
                               int lockFd)
    : folder_(std::move(folder)),
      copyPath_(std::move(copyPath)),
      lockPath_(std::move(lockPath)),
      lockFd_(lockFd) {}

RecoveryFolder::RecoveryFolder(RecoveryFolder&& other) noexcept
    : folder_(std::move(other.folder_)),
      copyPath_(std::move(other.copyPath_)),
      lockPath_(std::move(other.lockPath_)),
      lockFd_(std::exchange(other.lockFd_, -1)) {}

RecoveryFolder& RecoveryFolder::operator=(RecoveryFolder&& other) noexcept {
  if (this != &other) {
    // The lock file is removed only when there is no copy. Otherwise it stays, unlocked, beside
    // the copy.
    DropLock(lockFd_, lockPath_, !Exists(copyPath_));
    folder_ = std::move(other.folder_);
    copyPath_ = std::move(other.copyPath_);
    lockPath_ = std::move(other.lockPath_);
    lockFd_ = std::exchange(other.lockFd_, -1);
  }
  return *this;
}

RecoveryFolder::~RecoveryFolder() {
  DropLock(lockFd_, lockPath_, !Exists(copyPath_));
}

std::optional<RecoveryFolder> RecoveryFolder::Open(const std::string& folder, std::string& reason) {
  if (auto failure = MakeFolder(folder)) {
    reason = *failure;
    return std::nullopt;
  }
  // Up to 100 ids are tried. EEXIST or a lost race moves on to a new id; any other open error,
  // such as a permission error, ends the search at once.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string base = folder + "/" + NewPlaceId();
    const std::string lockPath = base + kRecoveryLockSuffix;
    const LockClaim claim = ClaimLockFile(lockPath, true);
    if (claim.fd >= 0)
      return RecoveryFolder(folder, base + kRecoveryCopySuffix, lockPath, claim.fd);
    if (claim.openError != 0 && claim.openError != EEXIST) {
      reason = "cannot create a lock file in the recovery folder " + folder + ": " +
               std::strerror(claim.openError);
      return std::nullopt;
    }
  }
  reason = "no free place in the recovery folder " + folder;
  return std::nullopt;
}

std::optional<std::string> RecoveryFolder::Write(const RecoveryCopy& copy) {
  // Run before writing, so that the copy never sits under a lock file nobody holds.
  if (auto failure = KeepOwnLock()) return failure;
  return WriteRecoveryCopy(copyPath_, copy);
}

// The lock file can vanish under a running editor (the folder cleaned by hand). Without it the
// copy would look left over to the next start, so it is made and locked anew first.
std::optional<std::string> RecoveryFolder::KeepOwnLock() {
  struct stat held {};
  struct stat named {};
  // If the held inode is still the one at the name, the place is still guarded.
  if (::fstat(lockFd_, &held) == 0 && ::lstat(lockPath_.c_str(), &named) == 0 &&
      SameInode(held, named)) {
    return std::nullopt;
  }
  if (auto failure = MakeFolder(folder_)) return failure;
  // Without mustBeNew, a lock file that already exists at the name and is unlocked is reused.
  const LockClaim claim = ClaimLockFile(lockPath_, false);
  if (claim.fd < 0) return "cannot lock " + lockPath_ + ": " + std::strerror(claim.openError);
  ::close(lockFd_);
  lockFd_ = claim.fd;
  return std::nullopt;
}

std::optional<std::string> RecoveryFolder::Remove() {
  if (::unlink(copyPath_.c_str()) != 0 && errno != ENOENT) {
    return FolderError("cannot remove the recovery copy " + copyPath_);
  }
  // Makes the removal durable before the schedule learns it is done.
  SyncRecoveryFolder(folder_);
  return std::nullopt;
}

RecoveryScan RecoveryFolder::ScanLeftovers() {
  RecoveryScan scan;
  const FolderNames names = ListFolder(folder_);
  const std::string ownLock = lockPath_;
  for (const std::string& id : names.copies) {
    // This editor's own copy is never offered.
    if (folder_ + "/" + id + kRecoveryLockSuffix == ownLock) continue;
    if (auto leftover = ClaimLeftover(id, scan)) scan.offers.push_back(std::move(*leftover));
  }
  // Lock files of editors that ended with nothing to recover.
  for (const std::string& id : names.locks) {
    const std::string base = folder_ + "/" + id;
    if (names.copies.contains(id) || base + kRecoveryLockSuffix == ownLock) continue;
    // fd -1, when another editor holds the lock, makes DropLock do nothing. A free lock file is
    // removed unless a copy appeared after the listing.
    const int fd = ClaimLockFile(base + kRecoveryLockSuffix, false).fd;
    DropLock(fd, base + kRecoveryLockSuffix, !Exists(base + kRecoveryCopySuffix));
  }
  // Descending lastChange: a copy last changed at 10:05 comes before one from 09:30.
  std::ranges::sort(scan.offers, [](const LeftoverCopy& a, const LeftoverCopy& b) {
    return a.Copy().lastChange > b.Copy().lastChange;
  });
  return scan;
}

std::optional<LeftoverCopy> RecoveryFolder::ClaimLeftover(const std::string& id,
                                                          RecoveryScan& scan) {
  const std::string base = folder_ + "/" + id;
  const std::string copyPath = base + kRecoveryCopySuffix;
  const std::string lockPath = base + kRecoveryLockSuffix;
  // An absent lock file is created here, so a copy whose lock file was deleted can still be
  // claimed.
  const int fd = ClaimLockFile(lockPath, false).fd;
  if (fd < 0) return std::nullopt;  // its editor runs, or another start is offering it
  RemoveKilledWrites(folder_, id + kRecoveryCopySuffix);

  ReadRecovery read = ReadRecoveryCopy(copyPath);
  if (read.good()) return LeftoverCopy(fd, copyPath, lockPath, std::move(*read.copy));
  if (read.verdict == RecoveryVerdict::CannotOpen) {
    // Gone meanwhile (another start discarded it) is no problem; anything else is said.
    if (Exists(copyPath)) scan.problems.push_back("cannot read " + copyPath + ": " + read.reason);
    // The lock file is removed only if the copy is really gone.
    DropLock(fd, lockPath, !Exists(copyPath));
    return std::nullopt;
  }
  // Truncated, Damaged and FutureVersion copies are all moved aside rather than deleted.
  if (auto aside = MoveAside(copyPath)) {
    scan.setAside.push_back({copyPath, *aside, read.verdict, read.reason});
    DropLock(fd, lockPath, true);
  } else {
    scan.problems.push_back(FolderError("cannot move the unreadable recovery copy " + copyPath +
                                        " aside (" + read.reason + ")"));
    // The lock file stays with the copy, which remains in place, so the next scan tries it again.
    DropLock(fd, lockPath, false);
  }
  return std::nullopt;
}

std::optional<std::string> RecoveryFolder::TakeOver(LeftoverCopy&& leftover) {
  // The local takes ownership, so the leftover's lock is released on every path. On failure, its
  // destructor keeps both the copy and its lock file for the next start.
  LeftoverCopy taken = std::move(leftover);
  // rename atomically replaces any copy this editor already had, so there is always a copy at one
  // of the two names.
  if (::rename(taken.path_.c_str(), copyPath_.c_str()) != 0) {
    return FolderError("cannot take over the recovery copy " + taken.path_);
  }
  SyncRecoveryFolder(folder_);
  taken.Release(true);
  return std::nullopt;
}

bool DiscardNeedsSecondQuestion(std::chrono::system_clock::time_point lastChange,
                                std::chrono::system_clock::time_point now) {
  // A future lastChange gives a negative difference, which is below a day and so also asks twice;
  // 23 hours ago asks twice, 25 hours ago does not.
  return now - lastChange < std::chrono::hours(24);
}

}  // namespace qf40
