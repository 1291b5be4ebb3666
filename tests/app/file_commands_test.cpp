// The file habits of desktop editors: saving in place, "另存新檔...", the remembered folder, recent
// projects, dropped files, "結束", Ctrl+N, the focus after New and Open, and the convert note.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QMimeData>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>

#include "app/EventsWaiting.h"
#include "app/PanelData.h"
#include "app/ProjectFolder.h"
#include "app/desktop/FileNames.h"
#include "model/project_document.h"
#include "model/project_file.h"

namespace test {
namespace {

// The bytes of a project file the editor itself wrote for a new project of `layout`.
QByteArray NewProjectBytes(int layout) {
  const auto image = qf40::EncodeProjectFile(qf40::NewProjectFile(layout));
  return QByteArray(reinterpret_cast<const char*>(image.data()),
                    static_cast<qsizetype>(image.size()));
}

// The same with mode word `mode` and a header byte that no template has, which only a project
// other than an ordinary one keeps.
QByteArray ModeProjectBytes(int layout, std::uint8_t mode) {
  QByteArray bytes = NewProjectBytes(layout);
  bytes[static_cast<qsizetype>(qf40::kFileModeOffset)] = static_cast<char>(mode);
  bytes[214 * 63 + 100] = 0x42;
  return bytes;
}

ino_t Inode(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info.st_ino;
}

class FileCommandsTest : public EditorTest {
 protected:
  QString Path(const QString& name) { return files_.Path(name); }
  QString Write(const QString& name, const QByteArray& bytes) { return files_.Write(name, bytes); }
  QByteArray Read(const QString& path) { return ProjectFolder::Read(path); }
  void Open(const QString& path) {
    dialogs.ChooseOpen(path);
    Trigger("N6");
    dialogs.Reset();
  }
  void SaveAs(const QString& path) {
    dialogs.ChooseSave(path);
    Trigger("SaveAsItem");
    dialogs.Reset();
  }
  // A key stored, so the project has unsaved changes.
  void EditKey(int slot, const QString& byte) {
    ClickName(slot);
    DataCell(0)->setText(QStringLiteral("01"));
    DataCell(1)->setText(byte);
    Store();
    ASSERT_TRUE(session().Changed());
  }
  // A shortcut as the user types it, wherever the focus is.
  void Shortcut(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = Focused() != nullptr ? Focused() : &form();
    QTest::keyClick(target, key, modifiers);
  }
  QStringList FilesBeside(const QString& path) {
    return QFileInfo(path).dir().entryList(QDir::Files | QDir::Hidden);
  }
  // What the settings file holds, read afresh as the next start of the editor reads it.
  QString RememberedFolder() { return app::EditorSettings(scratchSettings.File()).LastFolder(); }
  QStringList RememberedFiles() {
    return app::EditorSettings(scratchSettings.File()).RecentFiles();
  }

  // A drop of `urls` on `target` as a file manager makes it; true when the window took it.
  bool Drop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    // File managers offer the paths as text too, which a cell would take.
    QStringList paths;
    for (const QUrl& url : urls) paths.append(url.toString());
    data.setText(paths.join(QLatin1Char('\n')));
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }

 private:
  ProjectFolder files_;
};

// Ctrl+S writes the project into the file it was opened from without a dialog, byte for byte
// what the editor writes for it, and through the same replacing save (a new file renamed over
// the old one, no temporary file left).
TEST_F(FileCommandsTest, CtrlSSavesAnOpenedProjectInPlaceByteForByte) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"ordinary.qfe", NewProjectBytes(5)},
      {"m705.qfe", NewProjectBytes(10)},
      {"advanced.qfe", ModeProjectBytes(2, 1)},  // its header as loaded, behind the cover
      {"mode2.qfe", ModeProjectBytes(9, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = Write(QString::fromLatin1(c.name), c.bytes);
    Open(path);
    ASSERT_TRUE(session().Document().LoadedOk());
    const ino_t before = Inode(path);

    Shortcut(Qt::Key_S, Qt::ControlModifier);

    EXPECT_TRUE(dialogs.calls().empty()) << "no dialog, no overwrite question";
    EXPECT_EQ(Read(path), c.bytes);
    EXPECT_NE(Inode(path), before) << "replaced through a temporary file, not rewritten";
    EXPECT_EQ(FilesBeside(path).filter(QStringLiteral("qf40-saving")), QStringList());
  }
}

TEST_F(FileCommandsTest, CtrlSAfterAnEditWritesWhatSaveAsWrites) {
  const QString path = Write(QStringLiteral("keys.qfe"), NewProjectBytes(5));
  Open(path);
  EditKey(3, QStringLiteral("5A"));
  ASSERT_EQ(form().windowTitle(), EditorWindow::TitlePrefix() + QStringLiteral("*") + path);

  Shortcut(Qt::Key_S, Qt::ControlModifier);

  EXPECT_TRUE(dialogs.calls().empty());
  EXPECT_FALSE(session().Changed());
  EXPECT_EQ(form().windowTitle(), EditorWindow::TitlePrefix() + path);
  const QByteArray saved = Read(path);
  EXPECT_EQ(static_cast<std::uint8_t>(saved[214 * 3 + 9]), 0x5A);
  const QString copy = Path(QStringLiteral("copy.qfe"));
  SaveAs(copy);
  EXPECT_EQ(Read(copy), saved);
}

// Only a project that was opened or saved successfully has a file to save into; every other
// project asks, so a new project is never written over the file that was open before.
TEST_F(FileCommandsTest, CtrlSAsksWhereWhenTheProjectHasNoFileOfItsOwn) {
  struct Case {
    const char* what;
    std::function<void()> setUp;
    bool asks;
  };
  const QString ownFile = Path(QStringLiteral("own.qfe"));
  const Case cases[] = {
      {"new project", [this] { NewProject(5); }, true},
      {"refused file",
       [this] { Open(Write(QStringLiteral("notes.qfe"), QByteArray("not a project"))); }, true},
      {"saved under a name",
       [&] {
         NewProject(5);
         SaveAs(ownFile);
       },
       false},
      // Saving at the question keeps the name in the title, but the project is a new one.
      {"new project after saving the old",
       [&] {
         NewProject(5);
         SaveAs(ownFile);
         EditKey(0, QStringLiteral("41"));
         dialogs.AnswerChoice(Answer::Yes);
         NewProject(2);
         dialogs.Reset();
         ASSERT_EQ(FileName(), ownFile);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.setUp();
    if (c.asks) dialogs.ChooseSave(std::nullopt);
    const QByteArray ownBefore = QFile::exists(ownFile) ? Read(ownFile) : QByteArray();

    Shortcut(Qt::Key_S, Qt::ControlModifier);

    ASSERT_EQ(dialogs.calls().size(), c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_EQ(dialogs.calls()[0].kind, ScriptedDialogs::Kind::Save);
      if (!ownBefore.isEmpty()) {
        EXPECT_EQ(Read(ownFile), ownBefore);
      }
    }
    dialogs.Reset();
  }
}

// A save takes what the fields show: cells typed into and not stored are asked about first, as
// leaving the key does, and the file then holds what the window shows.
TEST_F(FileCommandsTest, SavingAsksAboutTypedCellsAndWritesWhatTheWindowShows) {
  struct Case {
    const char* command;
    Answer answer;
  };
  const Case cases[] = {
      {"Ctrl+S", Answer::Cancel},  {"Ctrl+S", Answer::No},  {"Ctrl+S", Answer::Yes},
      {"Save As", Answer::Cancel}, {"Save As", Answer::No}, {"Save As", Answer::Yes},
  };
  const QString path = Path(QStringLiteral("keys.qfe"));
  const QString copy = Path(QStringLiteral("copy.qfe"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " answer " + std::to_string(static_cast<int>(c.answer)));
    QFile::remove(copy);
    Open(Write(QStringLiteral("keys.qfe"), NewProjectBytes(5)));
    EditKey(0, QStringLiteral("31"));
    Shortcut(Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(session().Changed());
    ClickCell(1);
    DataCell(1)->selectAll();
    Type(QStringLiteral("39"));  // not stored
    const bool saveAs = std::string(c.command) == "Save As";

    dialogs.AnswerChoice(c.answer);
    if (saveAs && c.answer != Answer::Cancel) dialogs.ChooseSave(copy);
    if (saveAs) {
      Trigger("SaveAsItem");
    } else {
      Shortcut(Qt::Key_S, Qt::ControlModifier);
    }

    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("是否儲存按鍵 1 的變更?"));
    EXPECT_TRUE(dialogs.ScriptUsed());
    const QString written = saveAs ? copy : path;
    switch (c.answer) {
      case Answer::Cancel:  // no save: the typed cell waits for its answer
        EXPECT_EQ(DataCell(1)->text(), QStringLiteral("39"));
        EXPECT_TRUE(session().KeyEditPending());
        EXPECT_EQ(static_cast<std::uint8_t>(Read(path)[9]), 0x31);
        EXPECT_FALSE(QFile::exists(copy));
        break;
      case Answer::No:  // dropped: the window shows the key as the file holds it
        EXPECT_EQ(DataCell(1)->text(), QStringLiteral("31"));
        EXPECT_EQ(static_cast<std::uint8_t>(Read(written)[9]), 0x31);
        EXPECT_FALSE(session().Changed());
        break;
      case Answer::Yes:  // stored, then saved
        EXPECT_EQ(DataCell(1)->text(), QStringLiteral("39"));
        EXPECT_EQ(static_cast<std::uint8_t>(Read(written)[9]), 0x39);
        EXPECT_FALSE(session().Changed());
        break;
    }
    dialogs.Reset();
    if (session().KeyEditPending()) dialogs.AnswerChoice(Answer::No);
    if (session().Changed()) dialogs.AnswerChoice(Answer::No);
    NewProject(5);
    ASSERT_TRUE(dialogs.ScriptUsed());
    dialogs.Reset();
  }
}

// Before a layout the project has no panel header: "儲存檔案", "另存新檔..." and "載入" are off,
// and a save reached through the question about unsaved changes is refused with its reason.
TEST_F(FileCommandsTest, NothingToSaveOrUploadBeforeALayout) {
  auto expectItems = [this](bool save, bool upload) {
    EXPECT_EQ(Item("N7")->isEnabled(), save);
    EXPECT_EQ(Item("SaveAsItem")->isEnabled(), save);
    EXPECT_EQ(Item("N3")->isEnabled(), upload);
  };
  {
    SCOPED_TRACE("start-up");
    expectItems(false, false);
    Shortcut(Qt::Key_S, Qt::ControlModifier);
    Shortcut(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dialogs.calls().empty()) << "no save dialog";
  }
  {
    SCOPED_TRACE("new 3 x 4");
    NewProject(5);
    expectItems(true, true);
  }
  {
    SCOPED_TRACE("display mode");
    Trigger("ASCII1");
    expectItems(false, false);
    // Key 1 stays current: a store marks the project, and a quit asks about it.
    Store();
    ASSERT_TRUE(session().Changed());
    dialogs.AnswerChoice(Answer::Yes);
    dialogs.ExpectMessage();
    form().close();
    ASSERT_EQ(dialogs.calls().size(), 2u);
    EXPECT_EQ(dialogs.calls()[1].title, QStringLiteral("錯誤"));
    EXPECT_TRUE(dialogs.calls()[1].text.startsWith(QStringLiteral("尚未選擇按鍵版面")))
        << dialogs.calls()[1].text.toStdString();
    EXPECT_TRUE(form().isVisible()) << "the work stays";
    dialogs.Reset();
  }
  {
    SCOPED_TRACE("converted");
    Convert(2);
    expectItems(true, true);
  }
  {
    SCOPED_TRACE("refused file");
    dialogs.AnswerChoice(Answer::No);
    Open(Write(QStringLiteral("notes.qfe"), QByteArray("not a project")));
    expectItems(true, false);  // it may be saved elsewhere, as always
  }
}

// The file's folder gone: the box says what failed and how to keep the work; the project stays
// unsaved.
TEST_F(FileCommandsTest, FailedSaveInPlaceSaysSaveElsewhere) {
  const QString site = Path(QStringLiteral("site"));
  ASSERT_TRUE(QDir().mkpath(site));
  const QString project = QDir(site).filePath(QStringLiteral("lobby.qfe"));
  QFile::copy(Write(QStringLiteral("lobby.qfe"), NewProjectBytes(5)), project);
  Open(project);
  EditKey(0, QStringLiteral("41"));
  ASSERT_TRUE(QDir(site).removeRecursively());

  dialogs.ExpectMessage();
  Shortcut(Qt::Key_S, Qt::ControlModifier);

  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("錯誤"));
  EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("無法儲存檔案 ") + project));
  EXPECT_TRUE(
      dialogs.calls()[0].text.endsWith(QStringLiteral("請用「另存新檔...」存到其他位置。")));
  EXPECT_TRUE(session().Changed());
  dialogs.Reset();
  dialogs.AnswerChoice(Answer::No);  // the fixture's end drops the edits
  NewProject(5);
}

// Ctrl+S never silently overwrites what another program or another editor wrote into the file
// since it was opened or saved: it asks (overwrite, save elsewhere, cancel).
TEST_F(FileCommandsTest, CtrlSAsksBeforeOverwritingChangesMadeByOthers) {
  // Each change comes after this editor opened the file and stored key 1.
  struct Case {
    const char* what;
    std::function<void(const QString&)> change;
  };
  const Case cases[] = {
      {"another editor saved key 2",  // through the same replacing save as this one
       [](const QString& path) {
         const std::string name = QFile::encodeName(path).toStdString();
         const qf40::LoadedProject loaded = qf40::LoadProjectFile(name);
         qf40::ProjectFile project{loaded.table, *loaded.settings, loaded.fileMode};
         project.table.bytes()[214 * 1 + 9] = 0x42;
         ASSERT_FALSE(qf40::SaveProjectFile(name, project).has_value());
       }},
      {"another program rewrote it in place",
       [](const QString& path) {
         QFile file(path);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         file.seek(214 * 5 + 9);
         file.write("\x77", 1);
       }},
      {"another program replaced it",
       [](const QString& path) {
         const QString aside = path + QStringLiteral(".new");
         ASSERT_TRUE(QFile::copy(path, aside));
         ASSERT_TRUE(QFile::remove(path));
         ASSERT_TRUE(QFile::rename(aside, path));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = Write(QStringLiteral("shared.qfe"), NewProjectBytes(5));
    Open(path);
    EditKey(0, QStringLiteral("41"));
    c.change(path);
    const QByteArray theirs = Read(path);

    dialogs.AnswerChoice(Answer::Cancel);
    Shortcut(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(
        dialogs.calls()[0].text,
        QStringLiteral("檔案 %1 在開啟後已被其他程式修改。\n要覆寫它，還是另存新檔？").arg(path));
    EXPECT_EQ(dialogs.calls()[0].detail, QStringLiteral("覆寫|另存新檔..."));
    EXPECT_EQ(Read(path), theirs) << "cancelled: their changes stay";
    EXPECT_TRUE(session().Changed());
    dialogs.Reset();

    const QString elsewhere = Path(QStringLiteral("mine.qfe"));
    dialogs.AnswerChoice(Answer::No);
    dialogs.ChooseSave(elsewhere);
    Shortcut(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Read(path), theirs) << "saved elsewhere: their changes stay";
    EXPECT_EQ(static_cast<std::uint8_t>(Read(elsewhere)[9]), 0x41);
    EXPECT_EQ(FileName(), elsewhere);
    dialogs.Reset();

    // Back on the shared file, which changed again: overwriting is the user's choice.
    Open(path);
    EditKey(0, QStringLiteral("43"));
    c.change(path);
    dialogs.AnswerChoice(Answer::Yes);
    Shortcut(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.calls().size(), 1u);
    EXPECT_EQ(static_cast<std::uint8_t>(Read(path)[9]), 0x43);
    EXPECT_FALSE(session().Changed());
    dialogs.Reset();

    // What this editor wrote itself is no change by others.
    EditKey(0, QStringLiteral("44"));
    Shortcut(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.calls().empty());
    EXPECT_EQ(static_cast<std::uint8_t>(Read(path)[9]), 0x44);
    QFile::remove(elsewhere);
  }
}

// A file nobody may write (chmod 444) is not replaced: the box says so and offers "另存新檔...".
TEST_F(FileCommandsTest, CtrlSDoesNotReplaceAReadOnlyFile) {
  const QString path = Write(QStringLiteral("locked.qfe"), NewProjectBytes(5));
  Open(path);
  EditKey(0, QStringLiteral("41"));
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);

  dialogs.AnswerChoice(Answer::Cancel);
  Shortcut(Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("錯誤"));
  EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("檔案 %1 是唯讀的，無法覆寫。").arg(path));
  EXPECT_EQ(dialogs.calls()[0].detail, QStringLiteral("另存新檔...|"));
  EXPECT_EQ(Read(path), NewProjectBytes(5));
  EXPECT_TRUE(session().Changed());
  dialogs.Reset();

  const QString copy = Path(QStringLiteral("copy.qfe"));
  dialogs.AnswerChoice(Answer::Yes);
  dialogs.ChooseSave(copy);
  Shortcut(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Read(path), NewProjectBytes(5));
  EXPECT_EQ(static_cast<std::uint8_t>(Read(copy)[9]), 0x41);
  EXPECT_FALSE(session().Changed());
}

// A file name that is not UTF-8 (as the command line and qf40-cli take it) opens, saves in place
// and is listed among the recent files under its own bytes.
TEST_F(FileCommandsTest, FileNamesThatAreNotUtf8OpenSaveAndStayRecent) {
  const QByteArray folder = QFile::encodeName(Path(QString()));
  const QByteArray raw = folder + "/caf\xe9.qfe";
  {
    QFile file(QFile::decodeName(raw));  // Qt's own conversion cannot name it
    ASSERT_FALSE(file.exists());
  }
  const auto image = qf40::EncodeProjectFile(qf40::NewProjectFile(5));
  ASSERT_EQ(qf40::SaveFileReplacing(raw.toStdString(), image), std::nullopt);

  form().OpenProjectFile(app::FileNameFromBytes(raw));
  ASSERT_TRUE(session().Document().LoadedOk()) << "opened as qf40-cli opens it";
  EXPECT_EQ(session().FileName(), raw.toStdString());
  EditKey(0, QStringLiteral("41"));
  Shortcut(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(dialogs.calls().empty());
  const int fd = ::open(raw.constData(), O_RDONLY);
  ASSERT_GE(fd, 0);
  std::uint8_t byte = 0;
  ASSERT_EQ(::pread(fd, &byte, 1, 9), 1);
  ::close(fd);
  EXPECT_EQ(byte, 0x41);

  const QStringList remembered = RememberedFiles();
  ASSERT_FALSE(remembered.isEmpty());
  EXPECT_EQ(app::FileNameBytes(remembered.front()), raw);
  QMenu* recent = Control<QMenu>(QStringLiteral("RecentFilesMenu"));
  emit recent->aboutToShow();
  ASSERT_FALSE(recent->actions().isEmpty());
  EXPECT_TRUE(recent->actions().front()->isEnabled()) << "found under its own bytes";

  // Dropped from a file manager, which names it by a URL with its bytes percent-encoded.
  NewProject(5);
  ASSERT_TRUE(Drop(&form(), {QUrl::fromEncoded("file://" + raw.toPercentEncoding("/"))}));
  ASSERT_TRUE(EventuallyWithEvents([&] { return session().FileName() == raw.toStdString(); }));
  EXPECT_TRUE(session().Document().LoadedOk());
}

TEST_F(FileCommandsTest, SaveAsAlwaysAsksAndTheNewFileBecomesTheProjectsOwn) {
  const QString first = Write(QStringLiteral("first.qfe"), NewProjectBytes(5));
  Open(first);
  EditKey(0, QStringLiteral("41"));

  dialogs.ChooseSave(std::nullopt);
  Shortcut(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(dialogs.calls().size(), 1u) << "asks even though the project has a file";
  EXPECT_EQ(dialogs.calls()[0].initial, first);
  EXPECT_TRUE(session().Changed()) << "cancelled: nothing saved";
  EXPECT_EQ(Read(first), NewProjectBytes(5));
  dialogs.Reset();

  const QString second = Path(QStringLiteral("second.qfe"));
  SaveAs(second);
  Shortcut(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(dialogs.calls().empty());
  EXPECT_EQ(FileName(), second);
  EXPECT_EQ(Read(first), NewProjectBytes(5)) << "the first file stays as it was";
}

// The dialogs start in the folder used last, also after the editor is started again; a folder
// that has gone since is not offered.
TEST_F(FileCommandsTest, DialogsStartInTheFolderUsedLast) {
  const QString site = Path(QStringLiteral("site"));
  ASSERT_TRUE(QDir().mkpath(site));
  NewProject(5);
  SaveAs(QDir(site).filePath(QStringLiteral("lobby.qfe")));
  EXPECT_EQ(RememberedFolder(), site);

  NewProject(2);
  dialogs.ChooseSave(std::nullopt);
  dialogs.ChooseOpen(std::nullopt);
  Trigger("N7");
  Trigger("N6");
  ASSERT_EQ(dialogs.calls().size(), 2u);
  EXPECT_EQ(dialogs.calls()[0].initial, QDir(site).filePath(QStringLiteral("NU.qfe")));
  EXPECT_EQ(QFileInfo(dialogs.calls()[1].initial).absolutePath(), site);
  dialogs.Reset();

  ASSERT_TRUE(QDir(site).removeRecursively());
  dialogs.ChooseSave(std::nullopt);
  Trigger("N7");
  EXPECT_EQ(dialogs.calls()[0].initial, QStringLiteral("NU.qfe"));
}

// "最近開啟的檔案": newest first, each file once, at most eight, kept between runs; a file that is
// gone is greyed.
TEST_F(FileCommandsTest, RecentFilesListTheLastEightProjects) {
  QStringList files;
  for (int i = 1; i <= 10; ++i) {
    files.append(Write(QStringLiteral("p%1.qfe").arg(i), NewProjectBytes(i % 14)));
  }
  for (const QString& file : files) Open(file);
  Open(files[3]);  // opened again: moves to the front, listed once
  SaveAs(Path(QStringLiteral("saved.qfe")));
  QFile::remove(files[9]);

  const QStringList expected = {Path(QStringLiteral("saved.qfe")),
                                files[3],
                                files[9],
                                files[8],
                                files[7],
                                files[6],
                                files[5],
                                files[4]};
  EXPECT_EQ(RememberedFiles(), expected);
  QMenu* recent = Control<QMenu>(QStringLiteral("RecentFilesMenu"));
  recent->popup(QPoint(0, 0));
  ASSERT_TRUE(EventuallyWithEvents([recent] { return recent->isVisible(); }));
  const QList<QAction*> items = recent->actions();
  ASSERT_EQ(items.size(), 8);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(items[i]->text().endsWith(expected[i])) << items[i]->text().toStdString();
    EXPECT_EQ(items[i]->isEnabled(), i != 2) << "only the deleted file is greyed";
  }
  recent->hide();
}

TEST_F(FileCommandsTest, OpeningARecentFileAsksAboutUnsavedChanges) {
  const QString older = Write(QStringLiteral("older.qfe"), NewProjectBytes(2));
  Open(older);
  const QString current = Write(QStringLiteral("current.qfe"), NewProjectBytes(5));
  Open(current);
  QMenu* recent = Control<QMenu>(QStringLiteral("RecentFilesMenu"));
  auto chooseOlder = [&] {
    recent->popup(QPoint(0, 0));
    ASSERT_TRUE(EventuallyWithEvents([recent] { return recent->isVisible(); }));
    QAction* item = Item("RecentFile2");
    ASSERT_TRUE(item->text().endsWith(older));
    QTest::mouseClick(recent, Qt::LeftButton, {}, recent->actionGeometry(item).center());
    QCoreApplication::processEvents();
  };

  EditKey(0, QStringLiteral("41"));
  dialogs.AnswerChoice(Answer::Cancel);
  chooseOlder();
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("是否儲存變更?"));
  EXPECT_EQ(FileName(), current) << "cancelled: the edits stay";
  EXPECT_TRUE(session().Changed());
  dialogs.Reset();

  dialogs.AnswerChoice(Answer::No);
  chooseOlder();
  EXPECT_EQ(FileName(), older);
  EXPECT_EQ(form().KeyCount(), 6);
  EXPECT_FALSE(session().Changed());
  EXPECT_EQ(Read(current), NewProjectBytes(5)) << "No: the edits were not saved";
}

// A file dropped on the window, a cell or the start-up cover opens as "開啟舊檔" would; a drop
// without a project file says what was wrong; files the drop holds besides are ignored.
TEST_F(FileCommandsTest, DroppedProjectOpensAndOtherDropsAreRefused) {
  const QString project = Write(QStringLiteral("dropped.qfe"), NewProjectBytes(9));
  const QString text = Write(QStringLiteral("notes.txt"), QByteArray("notes"));
  const QString folder = Path(QStringLiteral("folder.qfe"));
  ASSERT_TRUE(QDir().mkpath(folder));
  struct Case {
    const char* what;
    QString target;  // control name
    QList<QUrl> urls;
    QString opened;     // empty: nothing is opened
    QString complaint;  // a part of the error box's text
  };
  const auto file = [](const QString& path) { return QUrl::fromLocalFile(path); };
  const Case cases[] = {
      {"project on the cover", QStringLiteral("CoverPanel"), {file(project)}, project, {}},
      {"project on a data cell", DataCellName(0), {file(project)}, project, {}},
      {"text file and project", DataCellName(5), {file(text), file(project)}, project, {}},
      {"text file", QStringLiteral("Label64"), {file(text)}, {}, text},
      {"folder named .qfe", DataCellName(0), {file(folder), file(text)}, {}, folder},
      {"web link",
       NameCellName(0),
       {QUrl(QStringLiteral("https://example.com/a.qfe"))},
       {},
       QStringLiteral("https://example.com/a.qfe")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (session().Changed()) dialogs.AnswerChoice(Answer::No);
    NewProject(5);
    dialogs.Reset();
    const QString cellBefore = DataCell(0)->text();
    if (c.opened.isEmpty()) dialogs.ExpectMessage();

    ASSERT_TRUE(Drop(Control<QWidget>(c.target), c.urls));

    if (c.opened.isEmpty()) {
      ASSERT_TRUE(EventuallyWithEvents([this] { return !dialogs.calls().empty(); }));
      EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("錯誤"));
      EXPECT_TRUE(dialogs.calls()[0].text.contains(c.complaint))
          << dialogs.calls()[0].text.toStdString();
      EXPECT_EQ(FileName(), QStringLiteral("NU.qfe"));
    } else {
      ASSERT_TRUE(EventuallyWithEvents([&] { return FileName() == c.opened; }));
      EXPECT_EQ(form().KeyCount(), 4);
    }
    EXPECT_EQ(DataCell(0)->text(), cellBefore) << "the path is never typed into a cell";
    dialogs.Reset();
  }

  // With unsaved changes the drop asks first; Cancel keeps the project.
  EditKey(0, QStringLiteral("41"));
  dialogs.AnswerChoice(Answer::Cancel);
  ASSERT_TRUE(Drop(DataCell(1), {file(project)}));
  ASSERT_TRUE(EventuallyWithEvents([this] { return !dialogs.calls().empty(); }));
  EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("是否儲存變更?"));
  EXPECT_TRUE(session().Changed());
  EXPECT_EQ(form().KeyCount(), 12);
  dialogs.Reset();
  dialogs.AnswerChoice(Answer::No);  // the fixture's end drops the edits
  NewProject(5);
}

// Yes to the question saves as Ctrl+S does: in place when the project has its own file.
TEST_F(FileCommandsTest, CtrlQClosesAfterTheQuestionAboutUnsavedChanges) {
  struct Case {
    const char* what;
    bool opened;  // a project with a file of its own, else a new one
    bool edited;
    std::optional<Answer> answer;
    bool closes;
  };
  const Case cases[] = {
      {"nothing unsaved", false, false, std::nullopt, true},
      {"Cancel", false, true, Answer::Cancel, false},
      {"No", false, true, Answer::No, true},
      {"Yes, saved in place", true, true, Answer::Yes, true},
  };
  const QString project = Write(QStringLiteral("closing.qfe"), NewProjectBytes(5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (session().Changed()) dialogs.AnswerChoice(Answer::No);  // the edits of the case before
    NewProject(5);
    if (c.opened) Open(project);
    if (c.edited) EditKey(0, QStringLiteral("41"));
    dialogs.Reset();
    if (c.answer) dialogs.AnswerChoice(*c.answer);
    QSignalSpy closed(&form(), &EditorWindow::Closed);

    Shortcut(Qt::Key_Q, Qt::ControlModifier);

    EXPECT_EQ(closed.count(), c.closes ? 1 : 0);
    EXPECT_EQ(form().isVisible(), !c.closes);
    EXPECT_EQ(dialogs.calls().size(), c.answer ? 1u : 0u) << "no save dialog";
    if (c.opened) {
      EXPECT_EQ(static_cast<std::uint8_t>(Read(project)[0]), 1) << "key 1 saved";
    }
    dialogs.Reset();
    if (c.closes) {
      form().show();
      form().activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
    }
  }
  EXPECT_EQ(Item("ExitItem")->text(), QStringLiteral("結束(&X)"));
}

// Ctrl+N makes a new project of the layout in hand (asking about unsaved changes as the New
// items do); before any layout it opens the New submenu to choose one.
TEST_F(FileCommandsTest, CtrlNStartsANewProjectOfTheLayoutInHand) {
  QMenu* newMenu = Control<QMenu>(QStringLiteral("New1"));
  Shortcut(Qt::Key_N, Qt::ControlModifier);
  ASSERT_TRUE(EventuallyWithEvents([newMenu] { return newMenu->isVisible(); }));
  EXPECT_EQ(form().KeyCount(), 0) << "nothing made before the user chooses";
  newMenu->hide();

  const QString project = Write(QStringLiteral("m705.qfe"), NewProjectBytes(11));
  Open(project);
  EditKey(0, QStringLiteral("41"));
  dialogs.AnswerChoice(Answer::No);
  Shortcut(Qt::Key_N, Qt::ControlModifier);
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("是否儲存變更?"));
  EXPECT_EQ(RecordOf(63), HeaderOf(11));
  EXPECT_EQ(form().KeyCount(), 8);
  EXPECT_EQ(FileName(), QStringLiteral("NU.qfe"));
  EXPECT_EQ(Byte(0, 0), 0) << "an empty project";
  EXPECT_FALSE(newMenu->isVisible());
}

// After New and Open the user types straight into key 1's TX "Bytes" cell.
TEST_F(FileCommandsTest, TypingAfterNewOrOpenGoesIntoKey1sByteCount) {
  const QString project = Write(QStringLiteral("p.qfe"), NewProjectBytes(3));
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"new", [this] { NewProject(2); }},
      {"open", [&] { Open(project); }},
      {"Ctrl+N", [this] { Shortcut(Qt::Key_N, Qt::ControlModifier); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClickName(5);
    ClickCell(7);
    c.run();
    EXPECT_EQ(session().CurrentKey(), 0);
    EXPECT_EQ(Focused(), DataCell(0));
    EXPECT_EQ(form().FocusedCell(), 0);
    Type(QStringLiteral("3"));
    EXPECT_EQ(DataCell(0)->text(), QStringLiteral("3"));
    // The typed cell is not stored: leaving the key asks, and drops it.
    dialogs.AnswerChoice(Answer::No);
    ClickName(1);
    dialogs.Reset();
  }
}

// Converting to a layout with fewer keys names the keys in use it has no place for; they stay
// in the table. A conversion that leaves none outside takes the note away.
TEST_F(FileCommandsTest, ConvertSaysWhichKeysFallOutsideTheLayout) {
  NewProject(5);
  for (int slot : {0, 7, 11}) EditKey(slot, QStringLiteral("41"));
  const Record key8 = RecordOf(7);
  const Record key12 = RecordOf(11);

  Convert(2);  // M305 2 x 3
  EXPECT_EQ(form().statusBar()->currentMessage(),
            QStringLiteral("按鍵 8、12 不在 M305 2 x 3 按鍵 的版面內，資料仍保留在檔案中。"));
  EXPECT_EQ(RecordOf(7), key8);
  EXPECT_EQ(RecordOf(11), key12);

  Convert(3);  // M305 2 x 4
  EXPECT_EQ(form().statusBar()->currentMessage(),
            QStringLiteral("按鍵 12 不在 M305 2 x 4 按鍵 的版面內，資料仍保留在檔案中。"));
  Convert(5);
  EXPECT_TRUE(form().statusBar()->currentMessage().isEmpty());

  // The note describes the project, so it follows undo and redo of the conversions.
  const QString outsideOf2x3 =
      QStringLiteral("按鍵 8、12 不在 M305 2 x 3 按鍵 的版面內，資料仍保留在檔案中。");
  Trigger("UndoItem");
  EXPECT_EQ(form().statusBar()->currentMessage(),
            QStringLiteral("按鍵 12 不在 M305 2 x 4 按鍵 的版面內，資料仍保留在檔案中。"));
  Trigger("UndoItem");
  EXPECT_EQ(form().statusBar()->currentMessage(), outsideOf2x3);
  Trigger("UndoItem");
  EXPECT_TRUE(form().statusBar()->currentMessage().isEmpty())
      << form().statusBar()->currentMessage().toStdString();
  Trigger("RedoItem");
  EXPECT_EQ(form().statusBar()->currentMessage(), outsideOf2x3);
}

}  // namespace
}  // namespace test
