/*
 * Checks when a recovery folder offers a leftover copy. Each editor opens the folder, and Write
 * puts its own copy there. When another editor calls ScanLeftovers, it is offered a copy only
 * after the editor that wrote it has ended: closed, reset, or killed in a child process. An offer
 * can be taken over, discarded, or dropped; a dropped offer leaves the copy for a later scan.
 * Unreadable copies are renamed aside once with their bytes kept, and a writer killed mid-write
 * must never leave a half copy or a dot-file behind.
 */
#include "model/recovery_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "recovery_fixtures.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace qf40 {
namespace {

namespace fs = std::filesystem;
using recovery_test::SampleCopy;
using test_support::Bytes;
using test_support::ReadFileBytes;
using test_support::TempDir;
using test_support::WriteFileBytes;

// Opens the folder, or records Open's reason as a test failure; value() on the empty optional then
// throws std::bad_optional_access, which ends the test.
RecoveryFolder OpenFolder(const std::string& path) {
  std::string reason;
  auto folder = RecoveryFolder::Open(path, reason);
  if (!folder) ADD_FAILURE() << reason;
  return std::move(folder.value());
}

// Another editor in a child process: it takes a place, writes `copy` (or copies in a loop when
// `endless`), says so on a pipe and then waits to be killed.
class ChildEditor {
 public:
  // The pipe makes the parent wait until the child's first Write has finished, so no test scans
  // before the copy exists. If the child exits first, read returns 0 and Ready() is false.
  ChildEditor(const std::string& folder, const std::vector<RecoveryCopy>& copies, bool endless) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe");
    // After fork the child leaves only through _exit, so it runs no gtest teardown and no static
    // destructors copied from the parent.
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      std::string reason;
      auto place = RecoveryFolder::Open(folder, reason);
      // Exit code 2 means Open failed and 3 means Write failed; the parent only notices that no
      // ready byte came.
      if (!place) ::_exit(2);
      std::size_t n = 0;
      do {
        // Write returns an empty optional on success, so any value is a failure. With two copies
        // and endless, writes alternate between copies[0] and copies[1].
        if (place->Write(copies[n++ % copies.size()])) ::_exit(3);
        // Only the first write signals readiness; in endless mode later writes go on until
        // SIGKILL, which may land inside one.
        if (n == 1) (void)!::write(ready[1], "r", 1);
      } while (endless);
      ::pause();
      ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    // Blocks until the ready byte arrives or the child's write end closes on exit, in which case
    // read gives 0.
    ready_ = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  ~ChildEditor() { Kill(); }
  bool Ready() const { return ready_; }
  // SIGKILL followed by waitpid reaps the child, so its locks are gone before the next scan.
  // Setting pid_ to -1 makes a second call, such as the destructor's, do nothing.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool ready_ = false;
};

// Keeps the TempDir entries with a given suffix, for example to count lock files by
// kRecoveryLockSuffix.
std::vector<std::string> NamesEndingWith(const TempDir& dir, const std::string& suffix) {
  std::vector<std::string> names;
  for (const std::string& name : dir.entries()) {
    if (name.ends_with(suffix)) names.push_back(name);
  }
  return names;
}

// The writer's own copy is neither offered nor set aside to itself, and it stays at CopyPath.
TEST(RecoveryFolder, AnEditorNeverOffersItsOwnCopy) {
  TempDir dir;
  RecoveryFolder folder = OpenFolder(dir.path().string());
  ASSERT_EQ(folder.Write(SampleCopy()), std::nullopt);
  const RecoveryScan scan = folder.ScanLeftovers();
  EXPECT_TRUE(scan.offers.empty());
  EXPECT_TRUE(scan.setAside.empty());
  EXPECT_TRUE(fs::exists(folder.CopyPath()));
}

// Two editors in one process hold their locks as two processes would: flock locks belong to
// the open file, not to the process.
TEST(RecoveryFolder, ACopyIsOfferedOnlyOnceItsEditorEnded) {
  TempDir dir;
  RecoveryFolder first = OpenFolder(dir.path().string());
  // Held in an optional so that reset() can end the second editor mid-test, as closing it would.
  std::optional<RecoveryFolder> second = OpenFolder(dir.path().string());
  ASSERT_EQ(second->Write(SampleCopy()), std::nullopt);
  ASSERT_EQ(first.Write(SampleCopy(0x32)), std::nullopt);
  // While second still holds its lock, first's scan offers nothing.
  EXPECT_TRUE(first.ScanLeftovers().offers.empty()) << "the other editor still runs";

  second.reset();
  RecoveryScan scan = first.ScanLeftovers();
  ASSERT_EQ(scan.offers.size(), 1u);
  // The offer is second's copy (txByte 0x31), never first's own 0x32 copy.
  EXPECT_EQ(scan.offers[0].Copy(), SampleCopy());
  EXPECT_NE(scan.offers[0].Path(), first.CopyPath());
}

TEST(RecoveryFolder, ACopyOfAKilledEditorIsOfferedAndNotBefore) {
  TempDir dir;
  // The child writes one copy and then sits in pause() until it is killed.
  ChildEditor child(dir.path().string(), {SampleCopy()}, false);
  ASSERT_TRUE(child.Ready());
  RecoveryFolder folder = OpenFolder(dir.path().string());
  EXPECT_TRUE(folder.ScanLeftovers().offers.empty()) << "its editor runs";

  // The kill drops the child's lock without any cleanup, as a crash would.
  child.Kill();
  RecoveryScan scan = folder.ScanLeftovers();
  ASSERT_EQ(scan.offers.size(), 1u);
  EXPECT_EQ(scan.offers[0].Copy(), SampleCopy());
}

// While one start asks about a copy, another start does not offer it too; "稍後" keeps it.
TEST(RecoveryFolder, ACopyBeingOfferedIsNotOfferedElsewhereAndLaterKeepsIt) {
  TempDir dir;
  { ASSERT_EQ(OpenFolder(dir.path().string()).Write(SampleCopy()), std::nullopt); }
  RecoveryFolder asking = OpenFolder(dir.path().string());
  RecoveryFolder other = OpenFolder(dir.path().string());
  // While this scan is alive, other's scan finds no offer. Resetting it is the "稍後" answer, which
  // leaves the copy for the next scan.
  std::optional<RecoveryScan> scan = asking.ScanLeftovers();
  ASSERT_EQ(scan->offers.size(), 1u);
  EXPECT_TRUE(other.ScanLeftovers().offers.empty());

  scan.reset();  // "稍後"
  const RecoveryScan later = other.ScanLeftovers();
  ASSERT_EQ(later.offers.size(), 1u);
  EXPECT_EQ(later.offers[0].Copy(), SampleCopy());
}

TEST(RecoveryFolder, DiscardRemovesTheCopyAndItsLock) {
  TempDir dir;
  { ASSERT_EQ(OpenFolder(dir.path().string()).Write(SampleCopy()), std::nullopt); }
  RecoveryFolder folder = OpenFolder(dir.path().string());
  RecoveryScan scan = folder.ScanLeftovers();
  ASSERT_EQ(scan.offers.size(), 1u);
  // Discard takes the offer as an rvalue and uses it up. Afterwards the only entry left is this
  // editor's own lock file: the stem of its copy path plus kRecoveryLockSuffix.
  EXPECT_EQ(std::move(scan.offers[0]).Discard(), std::nullopt);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{fs::path(folder.CopyPath()).stem().string() +
                                                    kRecoveryLockSuffix});
  EXPECT_TRUE(folder.ScanLeftovers().offers.empty());
}

// "復原" makes the copy this editor's own at once; saving then removes it.
TEST(RecoveryFolder, ATakenOverCopyIsTheEditorsOwn) {
  TempDir dir;
  { ASSERT_EQ(OpenFolder(dir.path().string()).Write(SampleCopy()), std::nullopt); }
  std::optional<RecoveryFolder> folder = OpenFolder(dir.path().string());
  RecoveryScan scan = folder->ScanLeftovers();
  ASSERT_EQ(scan.offers.size(), 1u);
  const std::string oldPath = scan.offers[0].Path();
  // TakeOver moves the copy to this editor's CopyPath. The old file and the old lock file both go,
  // and the copy read back still equals SampleCopy().
  ASSERT_EQ(folder->TakeOver(std::move(scan.offers[0])), std::nullopt);
  EXPECT_FALSE(fs::exists(oldPath));
  ASSERT_TRUE(ReadRecoveryCopy(folder->CopyPath()).good());
  EXPECT_EQ(*ReadRecoveryCopy(folder->CopyPath()).copy, SampleCopy());
  EXPECT_EQ(NamesEndingWith(dir, kRecoveryLockSuffix).size(), 1u) << "the old lock file went";

  // Killed before a save: the copy is there for the next start.
  folder.reset();
  // After reset the taken-over copy belongs to an ended editor, so the next editor is offered it
  // again.
  RecoveryFolder next = OpenFolder(dir.path().string());
  RecoveryScan again = next.ScanLeftovers();
  ASSERT_EQ(again.offers.size(), 1u);
  ASSERT_EQ(next.TakeOver(std::move(again.offers[0])), std::nullopt);
  // Remove succeeds when the copy exists and also when it is already gone.
  ASSERT_EQ(next.Remove(), std::nullopt);
  EXPECT_EQ(next.Remove(), std::nullopt) << "no copy is no failure";
  EXPECT_TRUE(NamesEndingWith(dir, kRecoveryCopySuffix).empty());
}

TEST(RecoveryFolder, AnEditorEndingWithoutCopyLeavesNothing) {
  TempDir dir;
  {
    // A nested path that does not exist yet: Open creates it, and the test expects the folder's
    // permissions to be exactly owner_all.
    RecoveryFolder folder = OpenFolder(dir.path().string() + "/state/qf40-editor/recovery");
    ASSERT_EQ(folder.Write(SampleCopy()), std::nullopt);
    ASSERT_EQ(folder.Remove(), std::nullopt);
  }
  EXPECT_TRUE(fs::is_empty(dir.path() / "state/qf40-editor/recovery"));
  EXPECT_EQ(fs::status(dir.path() / "state/qf40-editor/recovery").permissions(),
            fs::perms::owner_all);

  // The lock file of an editor that was killed without a copy is cleared by the next scan.
  { ChildEditor child(dir.path().string(), {SampleCopy()}, false); }
  // The killed child left a copy and a lock; deleting the copy by hand reproduces an editor killed
  // before its first write.
  for (const std::string& copy : NamesEndingWith(dir, kRecoveryCopySuffix)) {
    fs::remove(dir.path() / copy);
  }
  RecoveryFolder folder = OpenFolder(dir.path().string());
  EXPECT_TRUE(folder.ScanLeftovers().offers.empty());
  // One lock file remains, this editor's own; the scan removed the child's orphaned lock.
  EXPECT_EQ(NamesEndingWith(dir, kRecoveryLockSuffix).size(), 1u);
}

// The folder cleaned by hand under a running editor: its next copy is still known as its own.
TEST(RecoveryFolder, ARemovedFolderIsMadeAgainWithTheLock) {
  TempDir dir;
  const std::string path = dir.path().string() + "/recovery";
  RecoveryFolder running = OpenFolder(path);
  // The folder is deleted under a running editor; its next Write must make the folder and its lock
  // again, so a starting editor still sees the copy as in use.
  fs::remove_all(path);
  ASSERT_EQ(running.Write(SampleCopy()), std::nullopt);
  EXPECT_TRUE(fs::exists(running.CopyPath()));
  RecoveryFolder starting = OpenFolder(path);
  EXPECT_TRUE(starting.ScanLeftovers().offers.empty()) << "its editor runs";
}

TEST(RecoveryFolder, AFileInPlaceOfTheFolderIsRefused) {
  TempDir dir;
  // A plain file stands where the folder should be; Open refuses it, and its reason names the
  // path.
  WriteFileBytes(dir.file("recovery"), Bytes{1});
  std::string reason;
  EXPECT_EQ(RecoveryFolder::Open(dir.file("recovery"), reason), std::nullopt);
  EXPECT_NE(reason.find("recovery"), std::string::npos) << reason;
}

// A copy that cannot be read is renamed aside with its bytes, said once and never offered.
TEST(RecoveryFolder, UnreadableCopiesAreSetAsideOnceAndKept) {
  // future changes byte 8 to 9 and stores a recomputed checksum, least significant byte first, at
  // bytes 16 to 19. The checksum still matches, and the expected verdict is FutureVersion.
  const Bytes good = *EncodeRecoveryCopy(SampleCopy());
  Bytes future = good;
  future[8] = 9;
  const std::uint32_t checksum = RecoveryChecksum(future);
  for (int i = 0; i < 4; ++i) future[16 + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
  Bytes flipped = good;
  // flipped changes one bit at byte 500 and keeps the old checksum, so it is expected to be
  // Damaged.
  flipped[500] ^= 1;
  // There are three truncations: empty, 19 bytes (ending inside the checksum bytes 16 to 19), and
  // one byte short. They sit beside the two altered copies.
  const struct {
    const char* id;
    Bytes bytes;
    RecoveryVerdict verdict;
  } cases[] = {
      {"editor-1-trunc0", Bytes{}, RecoveryVerdict::Truncated},
      {"editor-1-trunc1", Bytes(good.begin(), good.begin() + 19), RecoveryVerdict::Truncated},
      {"editor-1-trunc2", Bytes(good.begin(), good.end() - 1), RecoveryVerdict::Truncated},
      {"editor-1-flip00", flipped, RecoveryVerdict::Damaged},
      {"editor-1-future", future, RecoveryVerdict::FutureVersion},
  };
  TempDir dir;
  for (const auto& c : cases)
    WriteFileBytes(dir.file(c.id + std::string(kRecoveryCopySuffix)), c.bytes);
  // An earlier damaged copy of the same place keeps its name.
  WriteFileBytes(
      dir.file(std::string("editor-1-flip00") + kRecoveryCopySuffix + kDamagedCopySuffix),
      Bytes{7});

  RecoveryFolder folder = OpenFolder(dir.path().string());
  RecoveryScan scan = folder.ScanLeftovers();
  EXPECT_TRUE(scan.offers.empty());
  EXPECT_TRUE(scan.problems.empty());
  // Every case is set aside, and none is offered or reported as a problem.
  ASSERT_EQ(scan.setAside.size(), std::size(cases));
  for (const auto& c : cases) {
    const auto found = std::ranges::find_if(scan.setAside, [&](const SetAsideCopy& s) {
      return s.path == dir.file(c.id + std::string(kRecoveryCopySuffix));
    });
    ASSERT_NE(found, scan.setAside.end()) << c.id;
    EXPECT_EQ(found->verdict, c.verdict) << c.id;
    EXPECT_FALSE(fs::exists(found->path)) << c.id;
    // Each aside file keeps the exact bytes, the empty file included.
    EXPECT_EQ(ReadFileBytes(found->asidePath), c.bytes) << c.id << " keeps its bytes";
  }
  EXPECT_EQ(ReadFileBytes(dir.file(std::string("editor-1-flip00") + kRecoveryCopySuffix +
                                   kDamagedCopySuffix)),
            Bytes{7});
  // The damaged name was already taken, so flip00 is renamed to that name plus "-2", and the
  // earlier file keeps its single byte.
  EXPECT_TRUE(fs::exists(
      dir.file(std::string("editor-1-flip00") + kRecoveryCopySuffix + kDamagedCopySuffix + "-2")));

  // A second scan reports none of the set-aside copies again.
  const RecoveryScan again = folder.ScanLeftovers();
  EXPECT_TRUE(again.setAside.empty()) << "said once";
  EXPECT_TRUE(again.offers.empty());
}

// A power cut or a kill in the middle of writing a copy leaves the copy before it: never a
// half-written one, neither offered nor set aside as damaged.
TEST(RecoveryFolder, AWriterKilledMidWriteNeverLeavesAHalfCopy) {
  // Large copies (about 800 kB), so that many kills land inside a write.
  auto large = [](std::uint8_t txByte) {
    // The copy holds 63 keys × 100 cells of 30 characters. Writes this large take long enough that
    // random kills often hit one midway.
    RecoveryCopy copy = SampleCopy(txByte);
    copy.typedCells.clear();
    for (int key = 0; key < 63; ++key) {
      for (int cell = 0; cell < 100; ++cell)
        copy.typedCells.push_back({key, cell, CellText(30, U'A' + cell % 26)});
    }
    return copy;
  };
  const std::vector<RecoveryCopy> copies = {large(0x31), large(0x32)};
  TempDir dir;
  // A fixed seed makes the kill delays repeat from run to run.
  std::mt19937 random(20261216);
  RecoveryFolder folder = OpenFolder(dir.path().string());
  // Each round, a child writes the two copies in turn without end and is killed after 0 to 19999
  // µs. This editor must then find exactly one whole copy, equal to one of the two.
  for (int round = 0; round < 25; ++round) {
    {
      ChildEditor child(dir.path().string(), copies, true);
      ASSERT_TRUE(child.Ready());
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
      child.Kill();
    }
    RecoveryScan scan = folder.ScanLeftovers();
    // gtest streams the message only when the expectation fails, so setAside[0] is read only when
    // setAside is not empty.
    EXPECT_TRUE(scan.setAside.empty()) << "round " << round << ": " << scan.setAside[0].reason;
    EXPECT_TRUE(scan.problems.empty()) << "round " << round;
    ASSERT_EQ(scan.offers.size(), 1u) << "round " << round;
    EXPECT_NE(std::ranges::find(copies, scan.offers[0].Copy()), copies.end()) << "round " << round;
    // Discarding clears the child's copy and lock, so each round starts again with only this
    // editor's lock.
    ASSERT_EQ(std::move(scan.offers[0]).Discard(), std::nullopt);
    // Names starting with '.' are taken for temporary files of an interrupted write; none may
    // remain.
    for (const std::string& name : dir.entries()) {
      EXPECT_FALSE(name.starts_with('.')) << name << " of the killed write was left";
    }
  }
}

}  // namespace
}  // namespace qf40
