/*
 * Checks the editor's settings store, the recent-files helpers and the byte-exact file-name
 * conversion. One store writes the last port, folder and recent files, and a later store on the
 * same file reads them back. Damaged or non-regular settings paths must give an empty start with a
 * note, and a failed write must be reported once through the OnWriteFailure callback. Two stores
 * on one file must merge each change into what the file holds, even from two threads. The menu
 * builder is checked for greying missing files, doubling '&' and shortening long paths.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/desktop/EditorSettings.h"
#include "app/desktop/FileNames.h"
#include "app/desktop/RecentFiles.h"
#include "support/temp_dir.h"

namespace {

using qf40::test_support::TempDir;

// TempDir hands out std::string paths, and the names used here are plain ASCII, so reading them as
// UTF-8 leaves them as they are.
QString File(const TempDir& dir, const char* name) {
  return QString::fromStdString(dir.file(name));
}

// The path runs through a "config" subfolder that the test never makes itself, so the first
// store's writes have to reach a file whose folder is new.
TEST(EditorSettings, RemembersPortFolderAndRecentFilesAcrossRuns) {
  TempDir dir;
  const QString file = File(dir, "config/qf40-editor.conf");
  {
    app::EditorSettings first(file);
    EXPECT_TRUE(first.Note().isEmpty()) << "a missing file is no fault";
    EXPECT_TRUE(first.LastPort().isEmpty());
    first.SetLastPort(QStringLiteral("/dev/serial/by-id/usb-FTDI_X-if00-port0"));
    first.SetLastFolder(QStringLiteral("/home/tech/sites"));
    first.SetRecentFiles({QStringLiteral("/a.qfe"), QStringLiteral("/b c.qfe")});
  }
  const app::EditorSettings second(file);
  EXPECT_TRUE(second.Note().isEmpty());
  EXPECT_EQ(second.LastPort(), QStringLiteral("/dev/serial/by-id/usb-FTDI_X-if00-port0"));
  EXPECT_EQ(second.LastFolder(), QStringLiteral("/home/tech/sites"));
  EXPECT_EQ(second.RecentFiles(),
            (QStringList{QStringLiteral("/a.qfe"), QStringLiteral("/b c.qfe")}));
}

// Both cases must start with a note and an empty port and still accept a write. Only the garbled
// regular file is expected to leave a ".bad" copy; the folder case must not.
TEST(EditorSettings, AFileThatCannotBeReadIsIgnoredWithANote) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
    bool keepsCopy;
  };
  const Case cases[] = {
      {"binary garbage",
       [](const std::string& path) {
         // The garbage holds a well-formed lastDevice line under a broken section header, so a
         // reader that used whatever it could parse would report /dev/x; LastPort must stay empty
         // instead.
         std::ofstream(path, std::ios::binary)
             << "\x01\x02\xff\xfe garbage\n[[[\n=\n[port\nlastDevice=/dev/x\n";
       },
       true},
      {"a folder where the file should be",
       [](const std::string& path) { std::filesystem::create_directories(path); }, false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.file("qf40-editor.conf");
    c.spoil(path);
    app::EditorSettings settings(QString::fromStdString(path));
    EXPECT_FALSE(settings.Note().isEmpty()) << c.name;
    EXPECT_TRUE(settings.LastPort().isEmpty()) << c.name << ": nothing half-read is used";
    settings.SetLastPort(QStringLiteral("/dev/ttyUSB0"));  // must not throw or crash
    EXPECT_EQ(QFile::exists(QString::fromStdString(path) + QStringLiteral(".bad")), c.keepsCopy)
        << c.name;
  }
  // After the damaged file was set aside, the next run reads the new choice.
  TempDir dir;
  const std::string path = dir.file("qf40-editor.conf");
  // A fresh folder is spoiled the same way to check recovery: one store writes a port over the
  // damaged file, then a second store must read it with no note.
  cases[0].spoil(path);
  // The temporary store is destroyed at the end of this statement, so its write is finished before
  // `healed` reads the file.
  app::EditorSettings(QString::fromStdString(path)).SetLastPort(QStringLiteral("/dev/ttyUSB0"));
  const app::EditorSettings healed(QString::fromStdString(path));
  EXPECT_TRUE(healed.Note().isEmpty());
  EXPECT_EQ(healed.LastPort(), QStringLiteral("/dev/ttyUSB0"));
}

// The settings file is outside input: what is not a regular file of a sane size is neither read
// nor replaced. The editor starts with defaults and says why on the status line.
TEST(EditorSettings, OnlyARegularFileOfSaneSizeIsReadAndNothingElseIsReplaced) {
  // `make` returns an empty string when it could not build the case, and the loop turns that into
  // a reported failure. `unharmed` checks that the kept thing is still of its original kind, that
  // is, not replaced by a new settings file.
  struct Case {
    const char* what;
    // Makes what the settings path names; returns the path of the thing to keep unharmed.
    std::function<std::string(const TempDir&, const std::string&)> make;
    bool (*unharmed)(const struct stat&);
  };
  const Case cases[] = {
      {"a link to a device node",
       [](const TempDir& dir, const std::string& path) {
         const std::string node = dir.file("zero-node");
         if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) return std::string();
         std::filesystem::create_symlink(node, path);
         return node;
       },
       [](const struct stat& info) { return S_ISCHR(info.st_mode); }},
      {"a named pipe",
       [](const TempDir&, const std::string& path) {
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       [](const struct stat& info) { return S_ISFIFO(info.st_mode); }},
      {"a link to a named pipe",
       [](const TempDir& dir, const std::string& path) {
         const std::string fifo = dir.file("pipe");
         EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
         std::filesystem::create_symlink(fifo, path);
         return fifo;
       },
       [](const struct stat& info) { return S_ISFIFO(info.st_mode); }},
      {"a 3 MB file",
       [](const TempDir&, const std::string& path) {
         std::ofstream out(path, std::ios::binary);
         // 3 << 20 is 3,145,728 'x' characters plus the short header lines, so the file is over 3
         // MiB. If the store rewrote it with just the two short values, it would shrink below the
         // size test at the end of this case.
         out << "[port]\nlastDevice=/dev/ttyUSB7\n[files]\nlastFolder=" << std::string(3 << 20, 'x')
             << "\n";
         return path;
       },
       [](const struct stat& info) { return S_ISREG(info.st_mode) && info.st_size > (3 << 20); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("qf40-editor.conf");
    // The path is in place before the store is constructed, because the store reads its file on
    // construction.
    const std::string kept = c.make(dir, path);
    if (kept.empty()) {
      ADD_FAILURE() << "mknod needs root, as the tests run";
      continue;
    }
    app::EditorSettings settings(QString::fromStdString(path));
    EXPECT_FALSE(settings.Note().isEmpty());
    EXPECT_TRUE(settings.LastPort().isEmpty());
    QStringList told;
    // The callback is hooked up after construction, so the note from reading stays out of `told`.
    // Two setters follow, but exactly one write-failure note is expected.
    settings.OnWriteFailure([&](const QString& note) { told.append(note); });
    settings.SetLastPort(QStringLiteral("/dev/ttyUSB0"));
    settings.SetLastFolder(QStringLiteral("/home/tech"));
    EXPECT_EQ(settings.LastPort(), QStringLiteral("/dev/ttyUSB0")) << "kept for this run";

    // stat follows symbolic links, so in the link cases this looks at the device node or pipe
    // behind the link, not the link itself.
    struct stat info {};
    ASSERT_EQ(::stat(kept.c_str(), &info), 0);
    EXPECT_TRUE(c.unharmed(info)) << "mode " << std::oct << info.st_mode;
    ASSERT_EQ(told.size(), 1) << "a write that cannot be done is said once";
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("無法寫入設定檔"))) << told[0].toStdString();
  }
}

// The link points into a folder that does not exist, so reading finds nothing and leaves no note.
// Both later writes fail, but only one note may come, and it must name the settings path. The
// recent file is still kept in memory.
TEST(EditorSettings, SettingsThatCannotBeWrittenAreSaidOnce) {
  TempDir dir;
  const std::string path = dir.file("qf40-editor.conf");
  std::filesystem::create_symlink(dir.file("missing-folder/target.conf"), path);
  app::EditorSettings settings(QString::fromStdString(path));
  EXPECT_TRUE(settings.Note().isEmpty()) << "a dangling link reads as no settings yet";
  QStringList told;
  settings.OnWriteFailure([&](const QString& note) { told.append(note); });
  settings.SetLastPort(QStringLiteral("/dev/ttyUSB0"));
  settings.AddRecentFile(QStringLiteral("/a.qfe"));
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QString::fromStdString(path))) << told[0].toStdString();
  EXPECT_EQ(settings.RecentFiles(), QStringList{QStringLiteral("/a.qfe")});
}

// Two editors side by side: each change is merged into what the file holds then, so neither
// writes back its stale list over the other's.
TEST(EditorSettings, TwoEditorsKeepEachOthersRecentFilesAndChoices) {
  TempDir dir;
  const QString file = File(dir, "qf40-editor.conf");
  // Neither store sees the other's changes in memory. If a2, b1, a1 come out newest first, each
  // add re-read the file before writing; writing its own list back would have dropped the other
  // store's file.
  app::EditorSettings a(file);
  app::EditorSettings b(file);
  a.AddRecentFile(QStringLiteral("/a1.qfe"));
  b.AddRecentFile(QStringLiteral("/b1.qfe"));
  a.AddRecentFile(QStringLiteral("/a2.qfe"));
  // The port comes only from b and the folder only from a, so both values lasting shows that a
  // write keeps keys it did not change.
  b.SetLastPort(QStringLiteral("/dev/ttyUSB1"));
  a.SetLastFolder(QStringLiteral("/sites"));
  const app::EditorSettings next(file);
  EXPECT_EQ(next.RecentFiles(), (QStringList{QStringLiteral("/a2.qfe"), QStringLiteral("/b1.qfe"),
                                             QStringLiteral("/a1.qfe")}));
  EXPECT_EQ(next.LastPort(), QStringLiteral("/dev/ttyUSB1"));
  EXPECT_EQ(next.LastFolder(), QStringLiteral("/sites"));

  // At the same time, from two threads: nothing either added is lost.
  app::EditorSettings c(file);
  app::EditorSettings d(file);
  // In each round, four adds per side run at once, and a fresh store must then hold all eight.
  // Only the current round's names are checked, since earlier rounds' names may have been pushed
  // out.
  for (int round = 0; round < 10; ++round) {
    std::thread other([&] {
      for (int i = 0; i < 4; ++i) c.AddRecentFile(QStringLiteral("/c%1-%2.qfe").arg(round).arg(i));
    });
    for (int i = 0; i < 4; ++i) d.AddRecentFile(QStringLiteral("/d%1-%2.qfe").arg(round).arg(i));
    other.join();
    const QStringList merged = app::EditorSettings(file).RecentFiles();
    for (int i = 0; i < 4; ++i) {
      EXPECT_TRUE(merged.contains(QStringLiteral("/c%1-%2.qfe").arg(round).arg(i))) << round;
      EXPECT_TRUE(merged.contains(QStringLiteral("/d%1-%2.qfe").arg(round).arg(i))) << round;
    }
  }
}

TEST(RecentFiles, NewestFirstEachOnceAtMostEight) {
  // Adding 1 to 9 in turn gives nine names against a limit of eight. The oldest, /p/1, drops off
  // the end, leaving /p/9 in front and /p/2 last.
  QStringList files;
  for (int n = 1; n <= 9; ++n)
    files = app::WithRecentFile(files, QStringLiteral("/p/%1.qfe").arg(n));
  ASSERT_EQ(files.size(), 8);
  EXPECT_EQ(files.front(), QStringLiteral("/p/9.qfe"));
  EXPECT_EQ(files.back(), QStringLiteral("/p/2.qfe"));

  // "/p/./5.qfe" must be matched to the /p/5.qfe already in the list. It moves that entry to the
  // front instead of adding a second one, so the size stays eight.
  files = app::WithRecentFile(files, QStringLiteral("/p/./5.qfe"));
  EXPECT_EQ(files.front(), QStringLiteral("/p/5.qfe"));
  EXPECT_EQ(files.count(QStringLiteral("/p/5.qfe")), 1);
  EXPECT_EQ(files.size(), 8);
}

TEST(RecentFiles, MenuGreysFilesThatAreGoneAndOpensTheOthers) {
  TempDir dir;
  // A '&' in a menu text would mark a mnemonic, so the builder must double it for the name to show
  // as it is.
  const QString present = File(dir, "a&b.qfe");
  std::ofstream(present.toStdString()) << "x";
  const QString gone = File(dir, "gone.qfe");
  QMenu menu;
  QString opened;
  app::FillRecentFilesMenu(menu, {present, gone}, [&](const QString& path) { opened = path; });
  const QList<QAction*> items = menu.actions();
  ASSERT_EQ(items.size(), 2);
  EXPECT_TRUE(items[0]->isEnabled());
  EXPECT_TRUE(items[0]->text().contains(QStringLiteral("a&&b.qfe"))) << "& is no mnemonic here";
  EXPECT_FALSE(items[1]->isEnabled());
  items[0]->trigger();
  EXPECT_EQ(opened, present);

  // An empty list still gives the menu one item, and that item is disabled.
  app::FillRecentFilesMenu(menu, {}, [](const QString&) {});
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_FALSE(menu.actions().front()->isEnabled());
}

// File names are bytes: every one, UTF-8 or not, comes back byte for byte, through the settings
// file too; a UTF-8 name is the text Qt would make of it.
TEST(FileNames, EveryByteStringComesBackAsItWas) {
  // The names mix valid UTF-8, stray high bytes, a cut-short sequence, an overlong form, an
  // encoded surrogate, a four-byte character and punctuation such as '%' and ':'. Each must
  // convert to text and back to exactly the same bytes.
  const QByteArray names[] = {
      "/tmp/plain.qfe",
      "/tmp/\xe9\x8d\xb5\xe7\x9b\xa4.qfe",  // 鍵盤
      "/tmp/caf\xe9.qfe",                   // Latin-1
      "/tmp/\xff\xfe\x80.qfe",
      "/tmp/cut\xe9\x8d",           // a character cut short
      "/tmp/\xc0\xaf",              // overlong '/'
      "/tmp/\xed\xa0\x80",          // an encoded surrogate
      "/tmp/\xf0\x9f\x94\x91.qfe",  // four bytes
      "/tmp/100%25 \xe9 file:x",
  };
  TempDir dir;
  const QString file = File(dir, "qf40-editor.conf");
  for (const QByteArray& bytes : names) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    const QString name = app::FileNameFromBytes(bytes);
    EXPECT_EQ(app::FileNameBytes(name), bytes);
    // Only names that survive Qt's own UTF-8 round trip, which means valid UTF-8, must equal Qt's
    // text and be stored as that text. The others are held only to byte equality.
    if (QString::fromUtf8(bytes).toUtf8() == bytes) {
      EXPECT_EQ(name, QString::fromUtf8(bytes));
      EXPECT_EQ(app::FileNameForSettings(name), name) << "kept as text in the settings";
    }
    // A new store is built for each write and each read, so the name really passes through the
    // settings file. RecentFiles().value(0) gives an empty string rather than failing if the list
    // is empty.
    app::EditorSettings(file).AddRecentFile(name);
    EXPECT_EQ(app::FileNameBytes(app::EditorSettings(file).RecentFiles().value(0)), bytes);
    app::EditorSettings(file).SetLastFolder(name);
    EXPECT_EQ(app::FileNameBytes(app::EditorSettings(file).LastFolder()), bytes);
  }
}

// A path of thousands of bytes does not stretch the menu across the screen: it is shortened in
// its middle, and its tool tip holds it whole.
TEST(RecentFiles, LongPathsAreShortenedInTheMenuAndWholeInTheTip) {
  TempDir dir;
  std::string deep = dir.path().string();
  while (deep.size() < 4000) deep += "/" + std::string(200, 'd');
  std::filesystem::create_directories(deep);
  const QString longPath = QString::fromStdString(deep + "/lobby.qfe");
  std::ofstream(longPath.toStdString()) << "x";
  const QString gone = QString::fromStdString(deep + "/gone.qfe");
  QMenu menu;
  app::FillRecentFilesMenu(menu, {longPath, gone}, [](const QString&) {});
  const QList<QAction*> items = menu.actions();
  ASSERT_EQ(items.size(), 2);
  for (QAction* item : items) {
    // The text of each item, the missing one included, must measure under 1000 pixels in the
    // menu's font. The file name at the end must stay visible, and the tool tip must carry the
    // whole path.
    EXPECT_LT(menu.fontMetrics().horizontalAdvance(item->text()), 1000) << "fits a screen";
  }
  EXPECT_TRUE(items[0]->text().endsWith(QStringLiteral("lobby.qfe"))) << "the name stays";
  EXPECT_EQ(items[0]->toolTip(), longPath);
  EXPECT_TRUE(items[1]->toolTip().endsWith(gone));
  EXPECT_LT(menu.sizeHint().width(), 1000);
}

}  // namespace
