// Project files through the window: save, load (accepted, advanced, refused, unrecognised),
// the open command's question, a failing save, and closing with unsaved changes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>

#include "app/PanelData.h"
#include "app/ProjectFolder.h"

namespace test {
namespace {

using qf40::test_support::kFileBytes;
using qf40::test_support::kTableBytes;

// A project file image laid out by hand: table, seven settings, mode word, signature.
struct FileImage {
  // Records of 214 bytes in slot order; as the tests use them, slots 0 to 62 are keys and slot 63
  // the header.
  std::vector<std::uint8_t> table = std::vector<std::uint8_t>(kTableBytes, 0);
  // Seven 32-bit values written right after the table, lowest byte first.
  std::array<std::int32_t, 7> settings = {5, 0, 0, 1, 0, 1, 1};
  // Written after the settings; a saved file has it at offset 13724.
  std::uint32_t mode = 0;
  // The four bytes ending the file; a load refuses any other value.
  std::string signature = "M305";

  Record Slot(int slot) const {
    Record r{};
    // Slot n starts at byte 214 × n, so slot 63 starts at 13482.
    std::copy_n(table.begin() + 214 * slot, 214, r.begin());
    return r;
  }
  void SetSlot(int slot, const Record& r) {
    std::copy(r.begin(), r.end(), table.begin() + 214 * slot);
  }

  // Lays out table, settings, mode and signature in that order; the cover text's 13732 bytes are a
  // 13696-byte table, 28 bytes of settings, 4 of mode and 4 of signature.
  QByteArray Bytes() const {
    QByteArray bytes(reinterpret_cast<const char*>(table.data()),
                     static_cast<qsizetype>(table.size()));
    auto put32 = [&bytes](std::uint32_t v) {
      // Lowest byte first: -1 becomes FF FF FF FF and 300 becomes 2C 01 00 00.
      for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    for (std::int32_t value : settings) put32(static_cast<std::uint32_t>(value));
    put32(mode);
    bytes.append(signature.data(), static_cast<qsizetype>(signature.size()));
    return bytes;
  }
};

// An image of a 2 x 3 project with key 1 in use, named "Key1".
FileImage StoredProject(int layout) {
  FileImage image;
  // Byte 5 of every key record set to 1, as TypedAndStoredKey finds it in a stored key.
  for (int slot = 0; slot < 63; ++slot) image.table[214 * slot + 5] = 1;
  Record key1 = PreparedRecord();
  key1[0] = 1;
  key1[2] = 0;
  key1[3] = 0x58;
  key1[8] = 0x02;
  key1[9] = 0x41;
  key1[10] = 0x42;
  // The name goes at byte 114, where TypedAndStoredKey finds a stored name too.
  PutText(key1, 114, "Key1");
  image.SetSlot(0, key1);
  // The altered byte 100 lets LoadOutcomes tell a header kept from the file from one replaced by
  // HeaderOf(layout).
  Record header = HeaderOf(layout);
  header[100] = 0x42;  // differs from the template
  image.SetSlot(63, header);
  return image;
}

// The stored project of a layout with its header record altered by `change`.
QByteArray StoredWithHeader(int layout, void (*change)(Record& header)) {
  FileImage image = StoredProject(layout);
  Record header = image.Slot(63);
  change(header);
  image.SetSlot(63, header);
  return image.Bytes();
}

std::int32_t Read32(const QByteArray& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // From i = 3 down, each byte is shifted in below the ones before, so 2C 01 00 00 reads as 300.
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(offset) + i]);
  }
  // The cast back turns FF FF FF FF into -1.
  return static_cast<std::int32_t>(value);
}

class ProjectFileTest : public EditorTest {
 protected:
  QString Path(const char* name) { return files_.Path(QString::fromLatin1(name)); }
  QString Write(const char* name, const QByteArray& bytes) {
    return files_.Write(QString::fromLatin1(name), bytes);
  }
  QByteArray Read(const QString& path) { return ProjectFolder::Read(path); }
  void Open(const QString& path) {
    // The next open dialog answers with path; N6 then runs the open command.
    dialogs.ChooseOpen(path);
    Trigger("N6");
  }
  QFrame* Cover() { return Control<QFrame>(QStringLiteral("CoverPanel")); }
  QLabel* CoverText() { return Control<QLabel>(QStringLiteral("Label64")); }
  // The title the window shows for a given file name.
  QString Title(const QString& name) { return QStringLiteral("KVX QF40 Editor V3.63 - ") + name; }

 private:
  // Temporary folder that gives test file paths and writes their bytes.
  ProjectFolder files_;
};

TEST_F(ProjectFileTest, SavingANewProjectWritesTheDescribedBytes) {
  NewProject(2);
  const QString path = Path("new.qfe");
  dialogs.ChooseSave(path);
  Trigger("N7");

  ASSERT_EQ(dialogs.calls().size(), 1u);
  // A new project's save dialog proposes NU.qfe.
  EXPECT_EQ(dialogs.calls()[0].initial, QStringLiteral("NU.qfe"));
  const QByteArray bytes = Read(path);
  ASSERT_EQ(bytes.size(), static_cast<qsizetype>(kFileBytes));
  Record header{};
  // The header record is the last in the table, at 214 × 63.
  std::copy_n(bytes.begin() + 214 * 63, 214, header.begin());
  EXPECT_EQ(header, HeaderOf(2));
  Record key1{};
  std::copy_n(bytes.begin(), 214, key1.begin());
  EXPECT_EQ(key1, PreparedRecord());
  // The settings block a new layout-2 project saves, read from just after the table.
  const std::int32_t block[] = {5, 0, -1, 1, 0, 0, 0};
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(Read32(bytes, kTableBytes + 4 * i), block[i]) << i;
  // The mode word of a new project is 0.
  EXPECT_EQ(Read32(bytes, 13724), 0);
  EXPECT_EQ(bytes.right(4), QByteArray("M305"));

  EXPECT_EQ(FileName(), path);
  EXPECT_EQ(form().windowTitle(), Title(path));
  EXPECT_FALSE(session().Changed());
}

// File > New in the window and qf40-cli new share one piece of code; every layout proves it.
TEST_F(ProjectFileTest, NewProjectSavesWhatTheModelsNewProjectFileHolds) {
  // Layouts 0 to 13 each go through the window's save and through
  // EncodeProjectFile(NewProjectFile(layout)), and the two sets of bytes must match.
  for (int layout = 0; layout < 14; ++layout) {
    SCOPED_TRACE(layout);
    NewProject(layout);
    const QString path = Path(("new" + std::to_string(layout) + ".qfe").c_str());
    dialogs.ChooseSave(path);
    Trigger("N7");
    const auto expected = qf40::EncodeProjectFile(qf40::NewProjectFile(layout));
    const QByteArray bytes = Read(path);
    ASSERT_EQ(bytes.size(), static_cast<qsizetype>(expected.size()));
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(),
                           reinterpret_cast<const std::uint8_t*>(bytes.constData())));
  }
}

TEST_F(ProjectFileTest, TypedAndStoredKeyReachesTheFile) {
  NewProject(10);  // M705 2 x 3
  // Clicks the box of key 4 in the keypad picture of layout 10.
  QTest::mouseClick(Control<QLabel>(QStringLiteral("KeypadPicture10")), Qt::LeftButton, {},
                    KeyBoxInPicture(10, 4).center());
  ASSERT_EQ(session().CurrentKey(), 4);
  // The three typed values, with Return between them, land in bytes 8, 9 and 10 of slot 4, and
  // 0xFF follows them.
  Type(QStringLiteral("2"));
  Press(Qt::Key_Return);
  Type(QStringLiteral("a5"));
  Press(Qt::Key_Return);
  Type(QStringLiteral("5a"));
  Store();
  // Edits 183, 184 and 185 correspond to settings 4, 5 and 6, at 16, 20 and 24 bytes after the
  // table; the x is saved as 255.
  Edit(183)->setText(QStringLiteral("x"));
  Edit(184)->setText(QStringLiteral("300"));
  Edit(185)->setText(QStringLiteral("-1"));
  const QString path = Path("typed.qfe");
  dialogs.ChooseSave(path);
  Trigger("N7");

  const QByteArray bytes = Read(path);
  ASSERT_EQ(bytes.size(), static_cast<qsizetype>(kFileBytes));
  const auto at = [&bytes](int slot, std::size_t offset) {
    return static_cast<std::uint8_t>(bytes[static_cast<qsizetype>(214 * slot + offset)]);
  };
  EXPECT_EQ(at(4, 0), 1);
  EXPECT_EQ(at(4, 2), 4);
  EXPECT_EQ(at(4, 3), 0x58);
  EXPECT_EQ(at(4, 5), 1);
  EXPECT_EQ(at(4, 8), 0x02);
  EXPECT_EQ(at(4, 9), 0xA5);
  EXPECT_EQ(at(4, 10), 0x5A);
  EXPECT_EQ(at(4, 11), 0xFF);
  // Bytes from 114 hold the text OK followed by a zero.
  EXPECT_EQ(at(4, 114), 'O');
  EXPECT_EQ(at(4, 115), 'K');
  EXPECT_EQ(at(4, 116), 0);
  EXPECT_EQ(at(3, 0), 0) << "key 4 was never stored";
  // The numbers typed after the store reach the settings block, not the records.
  EXPECT_EQ(Read32(bytes, kTableBytes + 16), 255);
  EXPECT_EQ(Read32(bytes, kTableBytes + 20), 300);
  EXPECT_EQ(Read32(bytes, kTableBytes + 24), -1);
  EXPECT_EQ(at(63, 19), 1);
}

TEST_F(ProjectFileTest, LoadOutcomes) {
  struct Case {
    const char* name;
    std::function<QByteArray()> file;
    bool accepted;
    bool cover;
    const char* coverText;
    int keyCount;  // after the load; 12 is the layout before
    int layout;    // whose template replaced the file's header, or -1 when the header stays
  };
  const Case cases[] = {
      {"ordinary.qfe", [] { return StoredProject(2).Bytes(); }, true, false, "檔案已開啟", 6, 2},
      {"advanced.qfe",
       [] {
         FileImage image = StoredProject(10);
         image.mode = 1;
         return image.Bytes();
       },
       true, true, "進階檔已開啟", 6, -1},
      {"mode2.qfe",
       [] {
         FileImage image = StoredProject(2);
         image.mode = 2;
         return image.Bytes();
       },
       true, false, "檔案已開啟", 6, -1},
      {"longer.qfe", [] { return StoredProject(0).Bytes() + QByteArray(50, '\x11'); }, true, false,
       "檔案已開啟", 2, 0},
      {"nosignature.qfe", [] { return StoredProject(2).Bytes().left(13728); }, false, true,
       "版本錯誤，請檢查檔案版本。\n檔案太短：只有 13728 位元組，專案檔有 13732 位元組", 12, -1},
      {"wrongsignature.qfe",
       [] {
         FileImage image = StoredProject(2);
         image.signature = "M705";
         return image.Bytes();
       },
       false, true, "版本錯誤，請檢查檔案版本。\n這不是專案檔：檔案標記不是 \"M305\"", 12, -1},
      {"five-groups.qfe",
       [] {
         // Bytes 44 to 71 of the header set to 0xFF: accepted, but the file's header stays and the
         // key count stays 12.
         return StoredWithHeader(
             3, [](Record& h) { std::fill(h.begin() + 44, h.begin() + 72, 0xFF); });
       },
       true, false, "檔案已開啟", 12, -1},
      {"model5-two.qfe", [] { return StoredWithHeader(0, [](Record& h) { h[19] = 5; }); }, true,
       false, "檔案已開啟", 12, -1},
      {"model5-four.qfe", [] { return StoredWithHeader(9, [](Record& h) { h[19] = 5; }); }, true,
       false, "檔案已開啟", 4, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh, unchanged layout-5 project, so opening asks nothing.
    NewProject(5);
    ASSERT_FALSE(session().Changed());
    const QByteArray image = c.file();
    const QString path = Write(c.name, image);
    Open(path);

    EXPECT_EQ(session().Document().LoadedOk(), c.accepted);
    EXPECT_EQ(session().Document().SignatureOk(), c.accepted);
    // AdvancedOpen holds only for an accepted file shown under the cover.
    EXPECT_EQ(session().Document().AdvancedOpen(), c.cover && c.accepted);
    EXPECT_EQ(Cover()->isVisible(), c.cover);
    EXPECT_EQ(CoverText()->text(), QString::fromUtf8(c.coverText));
    // N3 is enabled only after an accepted load.
    EXPECT_EQ(Item("N3")->isEnabled(), c.accepted);
    EXPECT_EQ(form().KeyCount(), c.keyCount);
    EXPECT_EQ(FileName(), path);
    EXPECT_EQ(form().windowTitle(), Title(path));
    EXPECT_FALSE(session().Changed());
    if (c.accepted) {
      Record header{};
      std::copy_n(image.begin() + 214 * 63, 214, header.begin());
      // Layout -1 means the header must be the file's own, byte 100 included; otherwise it must
      // equal the template.
      EXPECT_EQ(RecordOf(63), c.layout < 0 ? header : HeaderOf(c.layout));
      Record key1{};
      std::copy_n(image.begin(), 214, key1.begin());
      EXPECT_EQ(RecordOf(0), key1) << "key 1 is in use, so the layout's selection keeps it";
      EXPECT_EQ(NameCell(0)->text(), QStringLiteral("Key1"));
    } else {
      for (int slot = 0; slot < 64; ++slot) {
        // A refused file leaves every record, header included, filled with 0xFF.
        for (std::uint8_t byte : RecordOf(slot)) ASSERT_EQ(byte, 0xFF) << slot;
      }
      for (int slot = 0; slot < 63; ++slot) EXPECT_TRUE(NameCell(slot)->text().isEmpty());
    }
    // The message line is centred in the cover.
    const QRect text = CoverText()->geometry();
    // Centring in the 678 x 553 area: a label 200 wide and 40 high starts at 239, 256.
    EXPECT_EQ(text.left(), (678 - text.width()) / 2);
    EXPECT_EQ(text.top(), (553 - text.height()) / 2);
    dialogs.Reset();
  }
}

// A refused file keeps its name in the title, but the save dialog proposes "NU.qfe" beside it,
// so a file opened by mistake is not overwritten by the next save.
TEST_F(ProjectFileTest, RefusedFileIsNeverTheSaveTarget) {
  // A text file that is not a project, opened so its load is refused.
  const QString refused = Write("notes.txt", QByteArray("not a project"));
  Open(refused);
  EXPECT_EQ(form().windowTitle(), Title(refused));
  dialogs.Reset();
  // The save dialog is cancelled, so only its proposed name is examined and the refused file is
  // left as it was.
  dialogs.ChooseSave(std::nullopt);
  Trigger("N7");
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].initial,
            QFileInfo(refused).dir().filePath(QStringLiteral("NU.qfe")));
  EXPECT_EQ(Read(refused), QByteArray("not a project"));

  // Once saved elsewhere, that file is the target again: saved in place, and proposed by
  // "另存新檔...".
  dialogs.Reset();
  const QString saved = Path("saved.qfe");
  dialogs.ChooseSave(saved);
  Trigger("N7");
  dialogs.Reset();
  // Saving again writes to saved.qfe without any dialog.
  Trigger("N7");
  EXPECT_TRUE(dialogs.calls().empty());
  dialogs.ChooseSave(std::nullopt);
  // Save As proposes the file last saved.
  Trigger("SaveAsItem");
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].initial, saved);
  EXPECT_EQ(Read(refused), QByteArray("not a project"));
}

// The second line of the cover says why a file that could not be read was refused.
TEST_F(ProjectFileTest, RefusalSaysWhyTheFileCouldNotBeOpened) {
  struct Case {
    QString path;
    const char* reason;
  };
  // A folder named like a project file.
  QDir(Path("")).mkdir(QStringLiteral("folder.qfe"));
  // QFile::link makes loop-a point at loop-b and loop-b at loop-a, so resolving either never
  // reaches a file.
  QFile::link(Path("loop-b.qfe"), Path("loop-a.qfe"));
  QFile::link(Path("loop-a.qfe"), Path("loop-b.qfe"));
  const Case cases[] = {
      {Path("missing.qfe"), "無法開啟：檔案不存在"},
      {Path("folder.qfe"), "無法開啟：這是資料夾，不是檔案"},
      {Path("loop-a.qfe"), "無法開啟：符號連結形成迴圈，指不到檔案"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    Open(c.path);
    EXPECT_EQ(CoverText()->text(),
              QStringLiteral("版本錯誤，請檢查檔案版本。\n") + QString::fromUtf8(c.reason));
    EXPECT_TRUE(Cover()->isVisible());
  }
}

TEST_F(ProjectFileTest, LoadSelectsTheListsWithoutRewritingKeys) {
  NewProject(5);
  FileImage image = StoredProject(2);
  // The first four values select lists 8, 6, 5 and 7; the last three 9s must not be applied.
  image.settings = {7, 1, 2, 0, 9, 9, 9};
  Open(Write("lists.qfe", image.Bytes()));
  EXPECT_EQ(List(8)->currentIndex(), 7);
  EXPECT_EQ(List(6)->currentIndex(), 1);
  EXPECT_EQ(List(5)->currentIndex(), 2);
  EXPECT_EQ(List(7)->currentIndex(), 0);
  EXPECT_EQ(Byte(0, 3), 0x58) << "selecting from the file is not a user's change";
  EXPECT_EQ(Byte(1, 3), 0) << "key 2 as the file holds it";
  EXPECT_EQ(Edit(183)->text(), QStringLiteral("0")) << "the numbers of the block are not applied";
}

TEST_F(ProjectFileTest, ShortFileLeavesTheListsAndUnopenableFileIsRefused) {
  NewProject(5);
  List(8)->setCurrentIndex(2);
  dialogs.AnswerChoice(Answer::No);  // the list change is an unsaved change
  // The 100-byte file is refused, and list 8 keeps index 2, so a refused load leaves the lists
  // alone.
  Open(Write("short.qfe", QByteArray(100, '\0')));
  EXPECT_EQ(List(8)->currentIndex(), 2);
  EXPECT_FALSE(session().Document().LoadedOk());
  dialogs.Reset();

  const QString missing = Path("missing.qfe");
  // A missing path is refused and shows the cover, yet still becomes the file name.
  Open(missing);
  EXPECT_FALSE(session().Document().LoadedOk());
  EXPECT_TRUE(Cover()->isVisible());
  EXPECT_EQ(FileName(), missing);
}

TEST_F(ProjectFileTest, ConvertWhileAdvancedKeepsTheHeader) {
  FileImage image = StoredProject(10);
  image.mode = 1;
  Open(Write("advanced.qfe", image.Bytes()));
  const Record header = RecordOf(63);
  // Converting to layout 5 while the advanced cover is up keeps the stored header while the key
  // count becomes 12.
  Convert(5);
  EXPECT_EQ(RecordOf(63), header);
  EXPECT_EQ(form().KeyCount(), 12);
  EXPECT_TRUE(session().Changed());
}

TEST_F(ProjectFileTest, ModeWordIsSavedBackAndARefusedProjectSavesAsM305) {
  FileImage image = StoredProject(2);
  image.mode = 2;
  Open(Write("mode2.qfe", image.Bytes()));
  const QString saved = Path("saved2.qfe");
  dialogs.ChooseSave(saved);
  Trigger("SaveAsItem");
  // The mode word read from the file, 2, is written back at 13724.
  EXPECT_EQ(Read32(Read(saved), 13724), 2);

  // Another signature makes the load refused; saving still writes M305.
  image.signature = "XXXX";
  Open(Write("refused.qfe", image.Bytes()));
  const QString resaved = Path("resaved.qfe");
  dialogs.ChooseSave(resaved);
  Trigger("N7");
  EXPECT_EQ(Read(resaved).right(4), QByteArray("M305"));
}

TEST_F(ProjectFileTest, CancelledOpenChangesNothing) {
  NewProject(2);
  // Copy of the table to compare after the cancelled open.
  const qf40::KeyTable before = session().Table();
  dialogs.ChooseOpen(std::nullopt);
  Trigger("N6");
  EXPECT_TRUE(session().Table() == before);
  EXPECT_TRUE(session().Document().LoadedOk());
  EXPECT_FALSE(Cover()->isVisible());
  // The name stays that of the new project.
  EXPECT_EQ(FileName(), QStringLiteral("NU.qfe"));
}

TEST_F(ProjectFileTest, OpenWithUnsavedChangesAsksFirst) {
  struct Case {
    Answer answer;
    bool saveChosen;  // for Yes: the save dialog gives a file
    bool chooseFile;  // the open dialog gives a file (when it is shown)
    bool opened;      // the open dialog was shown
    bool changedAfter;
  };
  const Case cases[] = {
      {Answer::No, false, false, true, true},      // No, open cancelled: the edits stay unsaved
      {Answer::No, false, true, true, false},      // No, then a file: the edits go with the load
      {Answer::Yes, true, true, true, false},      // Yes: saved first, then loaded
      {Answer::Yes, false, true, false, true},     // Yes, save cancelled: no open at all
      {Answer::Cancel, false, true, false, true},  // Cancel: nothing happens
  };
  const QString file = Write("other.qfe", StoredProject(2).Bytes());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.answer)) + std::to_string(c.saveChosen) +
                 std::to_string(c.chooseFile));
    // A change left by the previous case makes NewProject ask first; No discards it.
    if (session().Changed()) dialogs.AnswerChoice(Answer::No);
    NewProject(5);
    Store();
    ASSERT_TRUE(session().Changed());
    dialogs.Reset();
    const QString savedPath = Path("kept.qfe");
    // Removed so QFile::exists reports only this case's save.
    QFile::remove(savedPath);

    dialogs.AnswerChoice(c.answer);
    // A save dialog is scripted only after Yes; nullopt cancels it.
    if (c.answer == Answer::Yes)
      dialogs.ChooseSave(c.saveChosen ? std::optional(savedPath) : std::nullopt);
    // The open dialog is scripted only when the case expects it to appear.
    if (c.opened) dialogs.ChooseOpen(c.chooseFile ? std::optional(file) : std::nullopt);
    Trigger("N6");

    // In every case the first dialog shown must be the save question.
    EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("訊息"));
    EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("是否儲存變更?"));
    EXPECT_EQ(QFile::exists(savedPath), c.saveChosen);
    EXPECT_EQ(session().Changed(), c.changedAfter);
    // The file name changes only when the open dialog was shown and gave a file.
    EXPECT_EQ(FileName() == file, c.opened && c.chooseFile);
    dialogs.Reset();
  }
}

TEST_F(ProjectFileTest, FailedSaveIsReportedAndChangesNothing) {
  NewProject(2);
  Store();
  ASSERT_TRUE(session().Changed());
  const QString folderPath = Path("a-folder");
  ASSERT_TRUE(QDir().mkdir(folderPath));
  // One path inside a folder that does not exist and one that is an existing folder; both saves
  // must fail.
  const QString targets[] = {Path("no-such-folder/x.qfe"), folderPath};
  for (const QString& target : targets) {
    SCOPED_TRACE(target.toStdString());
    dialogs.ChooseSave(target);
    dialogs.ExpectMessage();
    Trigger("N7");
    ASSERT_EQ(dialogs.calls().size(), 2u);
    const auto& box = dialogs.calls()[1];
    EXPECT_EQ(box.title, QStringLiteral("錯誤"));
    EXPECT_EQ(box.icon, app::Dialogs::Icon::Error);
    EXPECT_TRUE(box.text.contains(target)) << box.text.toStdString();
    EXPECT_GT(box.text.size(), target.size() + 8) << "the reason is given too";
    EXPECT_EQ(FileName(), QStringLiteral("NU.qfe"));
    // The * before the name marks unsaved changes.
    EXPECT_EQ(form().windowTitle(), Title(QStringLiteral("*NU.qfe"))) << "still unsaved";
    EXPECT_TRUE(session().Changed());
    dialogs.Reset();
  }
  // The failed save did not replace the folder.
  EXPECT_TRUE(QFileInfo(folderPath).isDir());
}

// A save that fails keeps the edits: the command that asked for the save goes no further.
TEST_F(ProjectFileTest, FailedSaveStopsTheCommandThatAskedForIt) {
  struct Case {
    const char* command;
    std::function<void()> run;
  };
  // Each command asks about unsaved changes first, gets Yes, and meets a failed save.
  const Case cases[] = {
      {"close", [this] { EXPECT_FALSE(form().close()); }},
      {"new project", [this] { NewProject(0); }},
      {"open", [this] { Trigger("N6"); }},
      {"display mode", [this] { Trigger("ASCII1"); }},
  };
  const QString unwritable = Path("no-such-folder/x.qfe");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    NewProject(2);
    Store();
    const qf40::KeyTable before = session().Table();
    dialogs.Reset();
    // Yes leads to the save dialog, which gives a path that cannot be written, and then to the
    // error box.
    dialogs.AnswerChoice(app::Dialogs::Answer::Yes);
    dialogs.ChooseSave(unwritable);
    dialogs.ExpectMessage();
    // Counts Closed signals, which must stay at zero for every command.
    QSignalSpy closed(&form(), &EditorWindow::Closed);

    c.run();

    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(form().isVisible());
    EXPECT_TRUE(session().Table() == before);
    EXPECT_TRUE(session().Changed());
    // Layout 2's 6 keys and display mode 0 show that the command did not run.
    EXPECT_EQ(form().KeyCount(), 6);
    EXPECT_EQ(ShownMode(), 0);
    EXPECT_FALSE(Cover()->isVisible());
    EXPECT_EQ(dialogs.calls().back().title, QStringLiteral("錯誤"));
    // Leave with the change dropped, so the next case starts cleanly.
    dialogs.Reset();
    dialogs.AnswerChoice(app::Dialogs::Answer::No);
  }
  dialogs.Reset();
  dialogs.AnswerChoice(app::Dialogs::Answer::No);  // the fixture's own new project is not needed
  NewProject(2);
}

TEST_F(ProjectFileTest, ClosingAsksAboutUnsavedChanges) {
  struct Case {
    bool store;
    // Absent when no question is expected.
    std::optional<Answer> answer;
    std::optional<const char*> saveAs;  // the save dialog's answer after Yes
    bool closes;
  };
  const Case cases[] = {
      {false, std::nullopt, std::nullopt, true},  // nothing unsaved: nothing asked
      {true, Answer::No, std::nullopt, true},     // No: closes without saving
      {true, Answer::Yes, nullptr, false},        // Yes, dialog cancelled: stays open
      {true, Answer::Yes, "closing.qfe", true},   // Yes: saved, then closed
      {true, Answer::Cancel, std::nullopt, false},
  };
  for (const Case& c : cases) {
    if (session().Changed()) dialogs.AnswerChoice(Answer::No);
    NewProject(2);
    if (c.store) Store();
    dialogs.Reset();
    // nullopt means no save dialog is scripted and nullptr that it is cancelled; only a name gives
    // a path.
    const QString path = c.saveAs && *c.saveAs ? Path(*c.saveAs) : QString();
    if (c.answer) dialogs.AnswerChoice(*c.answer);
    if (c.answer == Answer::Yes)
      dialogs.ChooseSave(path.isEmpty() ? std::nullopt : std::optional(path));

    QSignalSpy closed(&form(), &EditorWindow::Closed);
    EXPECT_EQ(form().close(), c.closes);
    EXPECT_EQ(closed.count(), c.closes ? 1 : 0);
    // The question appears only when something was stored.
    EXPECT_EQ(dialogs.calls().empty(), !c.answer.has_value());
    if (!path.isEmpty()) {
      // A save made on closing writes a whole project file.
      EXPECT_EQ(Read(path).size(), static_cast<qsizetype>(kFileBytes));
    }
    dialogs.Reset();
    if (c.closes) {
      // A closed window is shown again so the next case and the fixture have it visible.
      form().show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&form()));
    }
  }
  // Leaves the fixture with a fresh, unchanged project, answering No if a change remains.
  if (session().Changed()) dialogs.AnswerChoice(Answer::No);
  NewProject(2);
}

}  // namespace
}  // namespace test
