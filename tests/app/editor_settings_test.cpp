#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <filesystem>
#include <fstream>

#include "app/EditorSettings.h"
#include "app/RecentFiles.h"
#include "support/temp_dir.h"

namespace {

using qf40::test_support::TempDir;

QString File(const TempDir& dir, const char* name) {
  return QString::fromStdString(dir.file(name));
}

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

TEST(EditorSettings, AFileThatCannotBeReadIsIgnoredWithANote) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
    bool keepsCopy;
  };
  const Case cases[] = {
      {"binary garbage",
       [](const std::string& path) {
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
  cases[0].spoil(path);
  app::EditorSettings(QString::fromStdString(path)).SetLastPort(QStringLiteral("/dev/ttyUSB0"));
  const app::EditorSettings healed(QString::fromStdString(path));
  EXPECT_TRUE(healed.Note().isEmpty());
  EXPECT_EQ(healed.LastPort(), QStringLiteral("/dev/ttyUSB0"));
}

TEST(RecentFiles, NewestFirstEachOnceAtMostEight) {
  QStringList files;
  for (int n = 1; n <= 9; ++n)
    files = app::WithRecentFile(files, QStringLiteral("/p/%1.qfe").arg(n));
  ASSERT_EQ(files.size(), 8);
  EXPECT_EQ(files.front(), QStringLiteral("/p/9.qfe"));
  EXPECT_EQ(files.back(), QStringLiteral("/p/2.qfe"));

  files = app::WithRecentFile(files, QStringLiteral("/p/./5.qfe"));
  EXPECT_EQ(files.front(), QStringLiteral("/p/5.qfe"));
  EXPECT_EQ(files.count(QStringLiteral("/p/5.qfe")), 1);
  EXPECT_EQ(files.size(), 8);
}

TEST(RecentFiles, MenuGreysFilesThatAreGoneAndOpensTheOthers) {
  TempDir dir;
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

  app::FillRecentFilesMenu(menu, {}, [](const QString&) {});
  ASSERT_EQ(menu.actions().size(), 1);
  EXPECT_FALSE(menu.actions().front()->isEnabled());
}

}  // namespace
