/*
 * Exercises saving and loading project files against real files in a temporary folder that each
 * test gets to itself. The image checks pin the 13732-byte layout: 64 records of 214 bytes, with
 * the header in the last slot at 13482, then seven 32-bit settings from 13696, the mode word at
 * 13724 and the signature in the last four bytes. The save tests require that a save works through
 * a temporary file beside its target. A failed save must leave the old file whole, links lead to
 * their target, owner and mode survive, non-regular files are refused, and the next save removes a
 * killed save's leftovers.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <thread>
#include <vector>

#include "model/header_templates.h"
#include "model/project_document.h"
#include "model/project_file.h"
#include "support/byte_expectations.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace qf40 {
namespace {

namespace fs = std::filesystem;
using test_support::Bytes;
using test_support::GetUint32;
using test_support::ReadFileBytes;
using test_support::SameBytes;
using test_support::TempDir;
using test_support::WriteFileBytes;

// Each test gets a fresh TempDir, so the folder counts below see only that test's files.
class ProjectFileTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_.file(name); }

  std::string Write(const std::string& name, const Bytes& bytes) const {
    WriteFileBytes(Path(name), bytes);
    return Path(name);
  }

  // Encodes a new layout-2 project; NamesUpToTheLongestAllowedSaveInPlace compares saved bytes
  // with it, so it must equal what saving NewProjectFile(2) writes.
  static Bytes ValidImage(std::uint32_t fileMode = 0) {
    ProjectFile p = NewProjectFile(2);
    p.fileMode = fileMode;
    const auto image = EncodeProjectFile(p);
    return Bytes(image.begin(), image.end());
  }

  TempDir dir_;
};

TEST_F(ProjectFileTest, NewProjectFileLayout) {
  const Bytes image = ValidImage();
  // 13732 = 13696 table bytes (64 × 214) + 28 settings bytes + 4 mode-word bytes + 4 signature
  // bytes.
  ASSERT_EQ(image.size(), 13732u);
  // Each word is cast to signed so the stored parity compares as -1; the first setting is the same
  // start-up item 5 found in key 1's byte 3 below.
  const std::int32_t expectedSettings[] = {5, 0, -1, 1, 0, 0, 0};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(static_cast<std::int32_t>(GetUint32(image, 13696 + 4 * static_cast<std::size_t>(i))),
              expectedSettings[i])
        << i;
  }
  EXPECT_EQ(GetUint32(image, 13724), 0u);
  EXPECT_EQ(std::string(image.end() - 4, image.end()), "M305");
  const std::span<const std::uint8_t> file(image);
  // The header is slot 63 (63 × 214 = 13482) and holds layout 2's template unchanged.
  EXPECT_TRUE(SameBytes(file.subspan(13482, kRecordSize), HeaderTemplate(2)));

  // Key 1 prepared, every other key cleared with SendMode 1.
  EXPECT_EQ(image[0], 0);
  // Key 1 is a prepared record: 0xFF in the prepared range, the line-settings item 5 in byte 3 and
  // SendMode 1 in byte 5.
  EXPECT_EQ(image[2], 0xFF);
  EXPECT_EQ(image[3], 5);
  EXPECT_EQ(image[5], 1);
  // Byte 111 is the last byte preparing fills with 0xFF; byte 112 onward keeps the cleared
  // project's zero.
  EXPECT_EQ(image[111], 0xFF);
  EXPECT_EQ(image[112], 0);
  // The record ClearProjectTable leaves in every slot: all zero except SendMode, byte 5, set to 1.
  KeyRecord cleared{};
  cleared[5] = 1;
  // Slots 1 to 62 only: slot 0 is key 1 and slot 63 is the header.
  for (std::size_t slot = 1; slot < 63; ++slot) {
    ASSERT_TRUE(SameBytes(file.subspan(kRecordSize * slot, kRecordSize), cleared))
        << "slot " << slot;
  }
}

TEST_F(ProjectFileTest, SaveThenLoadGivesTheSameProject) {
  // Layout 11, a changed byte in slot 3, a setting too big for one byte and mode word 2 must all
  // survive the round trip.
  ProjectFile p = NewProjectFile(11);
  p.table.at(3, 50) = 0x42;
  p.settings.onValue1 = 300;  // numbers above 255 are kept as written
  p.fileMode = 2;
  const std::string path = Path("a.qfe");
  // nullopt means the save succeeded; a failure comes back as its message.
  ASSERT_EQ(SaveProjectFile(path, p), std::nullopt);
  const LoadedProject loaded = LoadProjectFile(path);
  ASSERT_TRUE(loaded.accepted());
  EXPECT_TRUE(loaded.table == p.table);
  EXPECT_EQ(loaded.settings, p.settings);
  EXPECT_EQ(loaded.fileMode, 2u);
  EXPECT_EQ(fs::file_size(path), 13732u);
  // Only the target itself may remain in the folder after the save.
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().filename(), "a.qfe") << "no temporary file left behind";
  }
}

// One row of AcceptanceRules: the file is cut to size bytes after the signature was written into
// it.
struct AcceptanceCase {
  const char* name;
  std::size_t size;
  const char* signature;  // written at 13728 when the file is long enough
  LoadVerdict verdict;
};

TEST_F(ProjectFileTest, AcceptanceRules) {
  const AcceptanceCase cases[] = {
      {"empty", 0, "M305", LoadVerdict::TooShort},
      {"table only", 13696, "M305", LoadVerdict::TooShort},
      {"settings, no mode word", 13724, "M305", LoadVerdict::TooShort},
      {"no signature", 13728, "M305", LoadVerdict::TooShort},
      {"half a signature", 13730, "M305", LoadVerdict::TooShort},
      {"exact", 13732, "M305", LoadVerdict::Accepted},
      {"longer", 20000, "M305", LoadVerdict::Accepted},
      {"wrong signature", 13732, "M705", LoadVerdict::WrongSignature},
      {"lower case", 13732, "m305", LoadVerdict::WrongSignature},
  };
  for (const auto& c : cases) {
    Bytes image = ValidImage();
    // Pad with 0xAB to at least the full size so the signature can always be written at 13728,
    // then cut to the case's size; the 20000-byte case keeps 0xAB bytes after the signature.
    image.resize(std::max<std::size_t>(c.size, 13732), 0xAB);
    std::copy_n(c.signature, 4, image.begin() + 13728);
    image.resize(c.size);
    const LoadedProject loaded = LoadProjectFile(Write("f.qfe", image));
    EXPECT_EQ(loaded.verdict, c.verdict) << c.name;
    // The settings end at 13696 + 28 = 13724, so any file at least that long yields settings, even
    // one that is refused.
    EXPECT_EQ(loaded.settings.has_value(), c.size >= 13724) << c.name;
    // A refused load hands back an all-0xFF table, not the partial bytes it read.
    if (!loaded.accepted()) {
      EXPECT_TRUE(std::ranges::all_of(loaded.table.bytes(), [](auto b) { return b == 0xFF; }))
          << c.name << ": a refused file leaves the table all 0xFF";
    }
  }
}

TEST_F(ProjectFileTest, ModeWordAndSignatureAsRead) {
  // Only 13726 of the bytes are passed: too short to accept, and the signature lies outside the
  // size and stays all zero, yet mode word 1 is still expected.
  const LoadedProject loaded = DecodeProjectFile(ValidImage(1).data(), 13726);
  EXPECT_EQ(loaded.verdict, LoadVerdict::TooShort);
  EXPECT_EQ(loaded.fileMode, 1u);
  EXPECT_EQ(loaded.signature, (std::array<std::uint8_t, 4>{}));
  // With the full size the same mode word is reported.
  EXPECT_EQ(DecodeProjectFile(ValidImage(1).data(), 13732).fileMode, 1u);
}

TEST_F(ProjectFileTest, UnopenableFilesSayWhy) {
  // A missing path reports the system's message; a folder and a named pipe report reasons of their
  // own.
  const LoadedProject missing = LoadProjectFile(Path("missing.qfe"));
  EXPECT_EQ(missing.verdict, LoadVerdict::CannotOpen);
  EXPECT_NE(DescribeVerdict(missing).find("No such file"), std::string::npos);
  const LoadedProject folder = LoadProjectFile(dir_.path().string());
  EXPECT_EQ(folder.verdict, LoadVerdict::CannotOpen);
  EXPECT_EQ(folder.reason, "is a directory");
  // An ordinary open of a FIFO would block until a writer appears.
  ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
  const LoadedProject pipe = LoadProjectFile(Path("pipe"));  // must not wait for a writer
  EXPECT_EQ(pipe.verdict, LoadVerdict::CannotOpen);
  EXPECT_EQ(pipe.reason, "is not a regular file");
  // A 10-byte file must be described as too short.
  EXPECT_NE(DescribeVerdict(LoadProjectFile(Write("s", Bytes(10)))).find("shorter"),
            std::string::npos);
  // A zero-filled image of the right size fails only on its signature, and the message says so.
  EXPECT_NE(DescribeVerdict(DecodeProjectFile(Bytes(13732).data(), 13732)).find("signature"),
            std::string::npos);
}

TEST_F(ProjectFileTest, FailedSaveLeavesTheOldFileUntouched) {
  const Bytes old = {1, 2, 3, 4, 5};
  const std::string path = Write("keep.qfe", old);

  // A file-size limit makes the write fail like a full disk, also for root.
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with EFBIG instead of killing the test
  // process; the old handler and limit are restored right after the save.
  auto* previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = saved;
  // 4096 bytes is below the 13732 a project needs, so the save must fail partway through writing.
  tiny.rlim_cur = 4096;
  ::setrlimit(RLIMIT_FSIZE, &tiny);
  const auto failure = SaveProjectFile(path, NewProjectFile(0));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  ASSERT_TRUE(failure.has_value());
  // The EFBIG text must reach the caller's message.
  EXPECT_NE(failure->find("File too large"), std::string::npos) << *failure;
  // The old five bytes are intact and the folder holds nothing else, so no temporary file was
  // left.
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator{}), 1);

  // A save into a missing folder fails and must not create that folder.
  const auto noFolder = SaveProjectFile(Path("nope/x.qfe"), NewProjectFile(0));
  ASSERT_TRUE(noFolder.has_value());
  EXPECT_FALSE(fs::exists(Path("nope")));
  fs::create_directory(Path("adir"));
  EXPECT_TRUE(SaveProjectFile(Path("adir"), NewProjectFile(0)).has_value())
      << "a folder is no file";
  EXPECT_TRUE(fs::is_directory(Path("adir")));
}

// A name up to the 255 bytes a file name may have saves in place like any other: the temporary
// name beside it is kept within the limit, also when cutting would split a character.
TEST_F(ProjectFileTest, NamesUpToTheLongestAllowedSaveInPlace) {
  // The names are 255, 250, 251 and 236 bytes long; 246 is a multiple of three, so the cut string
  // holds whole characters, and the leading "x" moves where a cut of the longer temporary name
  // would fall inside a character.
  std::string chinese;
  for (int i = 0; i < 83; ++i) chinese += "\xE9\x8D\xB5";  // 鍵, 249 bytes
  const std::string names[] = {std::string(251, 'k') + ".qfe", chinese.substr(0, 246) + ".qfe",
                               "x" + chinese.substr(0, 246) + ".qfe", std::string(236, 'n')};
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    ASSERT_LE(name.size(), 255u);
    const std::string path = Write(name, Bytes{1, 2, 3});
    ASSERT_EQ(SaveProjectFile(path, NewProjectFile(2)), std::nullopt);
    // The three old bytes are replaced by the full image.
    EXPECT_EQ(ReadFileBytes(path), ValidImage());
    // A second save over the file that now exists must succeed too.
    ASSERT_EQ(SaveProjectFile(path, NewProjectFile(2)), std::nullopt) << "and again";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator{}), 1)
        << "no temporary file left";
    fs::remove(path);
  }
}

TEST_F(ProjectFileTest, SavingThroughASymlinkWritesTheFileItPointsTo) {
  // The save must write through the link: the link stays a link while its one-byte target grows to
  // a full project.
  const std::string real = Write("real.qfe", Bytes{1});
  fs::create_symlink(real, Path("link.qfe"));
  ASSERT_EQ(SaveProjectFile(Path("link.qfe"), NewProjectFile(0)), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(Path("link.qfe")));
  EXPECT_EQ(fs::file_size(real), 13732u);
}

TEST_F(ProjectFileTest, ReplacedFileKeepsItsPermissions) {
  const std::string path = Write("perm.qfe", Bytes{1});
  // The unusual mode 0640 must be carried over to the file that replaces the old one.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(SaveProjectFile(path, NewProjectFile(0)), std::nullopt);
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(ProjectFileTest, SaveRefusesWhatIsNotARegularFileAndLeavesItAsItWas) {
  struct Case {
    const char* name;
    mode_t type;
    const char* kind;
  };
  // Each node must be refused with "<path> is <kind>" in the message and still be of its type
  // afterwards, so it was not replaced.
  const Case cases[] = {{"pipe.qfe", S_IFIFO, "a named pipe"},
                        {"device.qfe", S_IFCHR, "a device"},
                        {"folder.qfe", S_IFDIR, "a folder"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    // mknod works for a FIFO as any user; a character device node needs root.
    if (c.type == S_IFDIR) {
      fs::create_directory(path);
    } else if (::mknod(path.c_str(), c.type | 0666, ::makedev(1, 3)) != 0) {
      // Only a non-root run may skip; as root mknod must have worked.
      ASSERT_NE(::geteuid(), 0u) << "mknod: " << std::strerror(errno);
      continue;  // only root may make a device node
    }
    const auto failure = SaveProjectFile(path, NewProjectFile(0));
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find(path + " is " + c.kind), std::string::npos) << *failure;
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    // lstat checks the node itself rather than anything it might lead to.
    EXPECT_EQ(after.st_mode & S_IFMT, c.type);
  }
  // A link to such a node is judged by what it points to.
  fs::create_symlink(Path("pipe.qfe"), Path("to-pipe.qfe"));
  // Saving through the link is refused and the pipe stays a pipe.
  EXPECT_TRUE(SaveProjectFile(Path("to-pipe.qfe"), NewProjectFile(0)).has_value());
  EXPECT_TRUE(fs::is_fifo(Path("pipe.qfe")));
  // Temporary names contain "saving", so none may be left after the refused saves.
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    EXPECT_EQ(entry.path().filename().string().find("saving"), std::string::npos)
        << "temporary file left: " << entry.path();
  }
}

TEST_F(ProjectFileTest, DanglingSymlinkCreatesTheFileItNames) {
  // Relative link targets count from the link's own folder, through a chain of links.
  fs::create_directory(Path("projects"));
  // first.qfe → projects/link.qfe → ../made.qfe, resolved from projects/, so the new file is
  // made.qfe in the test folder while both links stay links.
  fs::create_symlink("../made.qfe", Path("projects/link.qfe"));
  fs::create_symlink("projects/link.qfe", Path("first.qfe"));
  ASSERT_EQ(SaveProjectFile(Path("first.qfe"), NewProjectFile(3)), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(Path("first.qfe")));
  EXPECT_TRUE(fs::is_symlink(Path("projects/link.qfe")));
  const auto image = EncodeProjectFile(NewProjectFile(3));
  EXPECT_EQ(ReadFileBytes(Path("made.qfe")), Bytes(image.begin(), image.end()));

  // Two links naming each other: the save must report the loop and leave the links in place.
  fs::create_symlink("loop-b.qfe", Path("loop-a.qfe"));
  fs::create_symlink("loop-a.qfe", Path("loop-b.qfe"));
  const auto loop = SaveProjectFile(Path("loop-a.qfe"), NewProjectFile(3));
  ASSERT_TRUE(loop.has_value());
  EXPECT_NE(loop->find("too many levels"), std::string::npos) << *loop;
  EXPECT_TRUE(fs::is_symlink(Path("loop-a.qfe")));
}

TEST_F(ProjectFileTest, AnotherUsersFileKeepsItsOwnerGroupAndMode) {
  // Changing a file's owner to another user needs root.
  if (::geteuid() != 0) GTEST_SKIP() << "only root may save over another user's file";
  const std::string path = Write("theirs.qfe", Bytes{1});
  // Ids other than root's, so the replacement must have its owner and group set back explicitly.
  ASSERT_EQ(::chown(path.c_str(), 12345, 23456), 0);
  ASSERT_EQ(::chmod(path.c_str(), 02640), 0);  // set-group-id survives the change of owner
  ASSERT_EQ(SaveProjectFile(path, NewProjectFile(0)), std::nullopt);
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_uid, 12345u);
  EXPECT_EQ(after.st_gid, 23456u);
  // All twelve mode bits must match, set-group-id included.
  EXPECT_EQ(after.st_mode & 07777, 02640u);
  EXPECT_EQ(after.st_size, 13732);
}

TEST_F(ProjectFileTest, NextSaveRemovesTheLeftoverOfAKilledSave) {
  const std::string path = Write("keys.qfe", Bytes{1, 2});
  // A leftover under the name without a random suffix, made read-only; removing it depends on the
  // folder's permissions, so 0400 does not stop it.
  const std::string leftover = Write(".keys.qfe.qf40-saving", Bytes(5000, 0x5A));
  ::chmod(leftover.c_str(), 0400);
  ASSERT_EQ(SaveProjectFile(path, NewProjectFile(0)), std::nullopt);
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_EQ(fs::file_size(path), 13732u);
  // Only keys.qfe remains.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator{}), 1);

  // A link planted in the leftover's place is removed, not written through.
  const std::string victim = Write("victim", Bytes{7});
  // A link takes the leftover's name; after the save the victim still holds its one byte and the
  // link itself is gone.
  fs::create_symlink(victim, leftover);
  ASSERT_EQ(SaveProjectFile(path, NewProjectFile(0)), std::nullopt);
  EXPECT_EQ(ReadFileBytes(victim), Bytes{7});
  EXPECT_FALSE(fs::exists(fs::symlink_status(leftover)));
}

// Leftovers are recognised by name and by nobody holding them: a save in progress holds a lock
// on its temporary file until the rename, and a killed save's lock died with it.
TEST_F(ProjectFileTest, NextSaveRemovesOnlyTemporaryFilesNoSaveHolds) {
  const std::string path = Write("keys.qfe", Bytes{1, 2});
  // killed matches the target and is unlocked; held matches but is locked; otherTarget belongs to
  // another file; notOurs has a suffix unlike the six letters and digits of the others. Only
  // killed may go.
  const std::string killed = Write(".keys.qfe.qf40-saving-a1B2c3", Bytes(70, 0x5A));
  const std::string held = Write(".keys.qfe.qf40-saving-Zz9Yy8", Bytes(80, 0x5A));
  const std::string otherTarget = Write(".other.qfe.qf40-saving-a1B2c3", Bytes(5, 0x5A));
  const std::string notOurs = Write(".keys.qfe.qf40-saving-notes.txt", Bytes(5, 0x5A));
  // flock takes an exclusive lock even through a read-only descriptor.
  const int holder = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);

  ASSERT_EQ(SaveProjectFile(path, NewProjectFile(0)), std::nullopt);
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(held)) << "a save in progress keeps its file";
  EXPECT_TRUE(fs::exists(otherTarget));
  EXPECT_TRUE(fs::exists(notOurs));
  EXPECT_EQ(fs::file_size(path), 13732u);

  ::close(holder);  // the holder is gone now, as a killed save is
  ASSERT_EQ(SaveProjectFile(path, NewProjectFile(0)), std::nullopt);
  // Once unlocked, held is removed by the next save like any leftover.
  EXPECT_FALSE(fs::exists(held));
}

// Many saves of one file at once: each writes its own temporary file, so every save succeeds
// and the file is always one whole project, never another save's empty or half-written one.
TEST_F(ProjectFileTest, ParallelSavesOfOneFileLoseNothing) {
  const std::string path = Path("shared.qfe");
  constexpr int kSavers = 4;
  constexpr int kSavesEach = 40;
  // The four images any save may write; a read matching none of them is a torn file.
  std::vector<Bytes> images;
  for (int layout = 0; layout < kSavers; ++layout) {
    const auto image = EncodeProjectFile(NewProjectFile(layout));
    images.emplace_back(image.begin(), image.end());
  }
  // One failure list per thread, so no two threads push to the same vector.
  std::array<std::vector<std::string>, kSavers> failures;
  // Atomic because any of the threads may set it while the others run.
  std::atomic<bool> torn{false};
  std::vector<std::thread> savers;
  for (int saver = 0; saver < kSavers; ++saver) {
    // saver is copied into each thread; everything else is captured by reference and outlives the
    // joins.
    savers.emplace_back([&, saver] {
      for (int i = 0; i < kSavesEach; ++i) {
        if (auto failure = SaveProjectFile(path, NewProjectFile(saver))) {
          failures[static_cast<std::size_t>(saver)].push_back(*failure);
        }
        // The read may see another thread's save, but it must always be one whole image.
        const Bytes now = ReadFileBytes(path);
        if (std::ranges::find(images, now) == images.end()) torn = true;
      }
    });
  }
  for (std::thread& t : savers) t.join();
  // gtest builds the message only when the check fails, so front() is reached only on a non-empty
  // list.
  for (const auto& list : failures) EXPECT_TRUE(list.empty()) << list.front();
  EXPECT_FALSE(torn) << "a reader saw a file that no save wrote";
  EXPECT_NE(std::ranges::find(images, ReadFileBytes(path)), images.end());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator{}), 1)
      << "no temporary file is left";
}

}  // namespace
}  // namespace qf40
