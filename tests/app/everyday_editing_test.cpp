// Everyday editing in the window: the question about typed cells, what marks the project, the
// rename by Enter, and undo and redo of every change to the table.
#include <QTemporaryDir>
#include <functional>

#include "app/EditorFixture.h"
#include "model/record_lifecycle.h"

namespace test {
namespace {

// The exact wording of the question asked when typed cells would be left unstored; the tests
// compare dialog text against it character for character.
const QString kKeyEditQuestion = QStringLiteral("是否儲存按鍵 1 的變更?");

// Each test starts from a new 3 x 4 project. The helpers drive the window as a user would, through
// clicks, typing, key presses and menu triggers, so every path they test is one a user can reach.
class EverydayEditing : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    NewProject(5);  // 3 x 4, key 1 current, nothing changed
  }
  // Two TX bytes typed into key 1 and not stored.
  void TypeIntoKey1() {
    // Return after the count "02" moves on to the first data cell, so "AB" lands in DataCell(1),
    // where the Cancel case later finds it.
    ClickCell(0);
    Type(QStringLiteral("02"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("AB"));
  }
  // selectAll before each typing step replaces whatever the cell held. For example, StoreKey(0,
  // "41") leaves key 1 with a count of 01 and the single byte 0x41, stored, so the project then
  // has unsaved changes.
  void StoreKey(int slot, const QString& byte) {
    ClickName(slot);
    ClickCell(0);
    DataCell(0)->selectAll();
    Type(QStringLiteral("01"));
    Press(Qt::Key_Return);
    DataCell(1)->selectAll();
    Type(byte);
    Store();
  }
  // The first save asks where; later ones replace that file in place.
  void Save() {
    if (!session().InPlaceSaveTarget()) {
      dialogs.ChooseSave(folder_.filePath(QStringLiteral("keys.qfe")));
    }
    Trigger("N7");
    ASSERT_FALSE(session().Changed());
  }
  // A marked title is the prefix followed directly by "*", as in prefix + "*" + path.
  bool TitleMarked() {
    return form().windowTitle().startsWith(EditorWindow::TitlePrefix() + QStringLiteral("*"));
  }

  // The first Save() writes keys.qfe here; QTemporaryDir removes the folder when the fixture is
  // destroyed.
  QTemporaryDir folder_;
};

TEST_F(EverydayEditing, LeavingTypedCellsAsksAndEachAnswerDoesWhatItSays) {
  struct Leave {
    const char* name;
    std::function<void()> leave;
  };
  const Leave leaves[] = {
      {"another key", [this] { ClickName(1); }},
      {"the same key", [this] { ClickName(0); }},
      {"Ctrl+PageDown to the next key", [this] { Press(Qt::Key_PageDown, Qt::ControlModifier); }},
      {"Ctrl+PageUp to the last key", [this] { Press(Qt::Key_PageUp, Qt::ControlModifier); }},
      {"New", [this] { NewProject(5); }},
      {"Open", [this] { Trigger("N6"); }},
      {"display mode", [this] { Trigger("ASCII1"); }},
      {"close", [this] { form().close(); }},
  };
  // Eight ways of leaving times three answers gives 24 rounds, each from a new project with two
  // typed cells in key 1.
  for (const Leave& leave : leaves) {
    for (const auto answer :
         {app::Dialogs::Answer::Cancel, app::Dialogs::Answer::No, app::Dialogs::Answer::Yes}) {
      SCOPED_TRACE(std::string(leave.name) + " answer " + std::to_string(static_cast<int>(answer)));
      NewProject(5);
      TypeIntoKey1();
      dialogs.Reset();
      dialogs.AnswerChoice(answer);
      // Only the first four leaves end in "key". The others replace or close the project, so after
      // Yes stores the key, a second question about unsaved changes follows.
      const bool switchesKey = std::string(leave.name).ends_with("key");
      if (answer == app::Dialogs::Answer::Yes && !switchesKey) {
        dialogs.AnswerChoice(app::Dialogs::Answer::Cancel);  // the stored key is an unsaved change
      } else if (answer == app::Dialogs::Answer::No && std::string(leave.name) == "Open") {
        dialogs.ChooseOpen(std::nullopt);
      }
      leave.leave();
      // Whatever the leave, the first dialog is the question about the key. ScriptUsed shows that
      // every answer queued for the round was taken.
      ASSERT_FALSE(dialogs.calls().empty());
      EXPECT_EQ(dialogs.calls()[0].kind, ScriptedDialogs::Kind::Choice);
      EXPECT_EQ(dialogs.calls()[0].text, kKeyEditQuestion);
      EXPECT_TRUE(dialogs.ScriptUsed());
      switch (answer) {
        case app::Dialogs::Answer::Cancel:  // stays, the typed cells with it
          EXPECT_EQ(session().CurrentKey(), 0);
          EXPECT_TRUE(session().KeyEditPending());
          EXPECT_EQ(DataCell(1)->text(), QStringLiteral("AB"));
          EXPECT_TRUE(form().isVisible());
          break;
        case app::Dialogs::Answer::No:  // dropped: nothing was stored
          // A zero in-use byte means record 0 was never stored.
          EXPECT_EQ(Byte(0, qf40::field::kInUse), 0);
          break;
        case app::Dialogs::Answer::Yes:  // stored as "儲存" does
          EXPECT_EQ(Byte(0, qf40::field::kInUse), 1);
          EXPECT_EQ(Byte(0, qf40::field::kDataBytes + 1), 0xAB);
          EXPECT_TRUE(session().Changed());
          break;
      }
      // Whatever stayed is dropped before the next round, which starts in hexadecimal mode.
      form().show();
      // Close may have hidden the window, so the round waits until the window is active before its
      // next clicks and key presses.
      form().activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
      dialogs.Reset();
      // An answer is queued only for a question that will be asked, so the check on ScriptUsed at
      // the end of the round holds.
      if (session().KeyEditPending()) dialogs.AnswerChoice(app::Dialogs::Answer::No);
      if (session().Changed()) dialogs.AnswerChoice(app::Dialogs::Answer::No);
      NewProject(5);
      if (ShownMode() != 0) Trigger("N161");
      ASSERT_TRUE(dialogs.ScriptUsed());
      dialogs.Reset();
    }
  }
}

// A count of 0x2E is 46 TX bytes. Yes tries the store, the check refuses it, and an error message
// follows, so the window makes exactly two dialog calls.
TEST_F(EverydayEditing, AStoreRefusedByItsChecksKeepsTheUserOnTheKey) {
  ClickCell(0);
  Type(QStringLiteral("2E"));  // 46 TX bytes: too many
  dialogs.AnswerChoice(app::Dialogs::Answer::Yes);
  dialogs.ExpectMessage();
  ClickName(1);
  ASSERT_EQ(dialogs.calls().size(), 2u);
  EXPECT_EQ(dialogs.calls()[1].text, QStringLiteral("總位元組數錯誤，請輸入正確的數值"));
  EXPECT_EQ(session().CurrentKey(), 0);
  EXPECT_EQ(DataCell(0)->text(), QStringLiteral("2E"));
}

// Both the clear and the rename by Enter start from a project saved just before, so the asterisk
// can only come from them.
TEST_F(EverydayEditing, ClearAndRenameByEnterMarkTheProject) {
  StoreKey(0, QStringLiteral("41"));
  Save();
  dialogs.AnswerQuestion(true);  // typed cells: the clear asks first
  ClearButton();
  EXPECT_TRUE(session().Changed());
  EXPECT_TRUE(TitleMarked());

  StoreKey(0, QStringLiteral("41"));
  Save();
  EXPECT_FALSE(TitleMarked());
  NameCell(0)->setText(QStringLiteral("Lamp"));
  QTest::keyClick(NameCell(0), Qt::Key_Return);
  EXPECT_TRUE(session().Changed());
  EXPECT_TRUE(TitleMarked());
}

// Enter stores the name for the cell that has the focus. Key 2 is renamed while key 1 stays
// current.
TEST_F(EverydayEditing, EnterRenamesTheKeyWhoseCellHasTheFocus) {
  StoreKey(1, QStringLiteral("42"));
  StoreKey(0, QStringLiteral("41"));  // key 1 current
  NameCell(0)->setText(QStringLiteral("Door"));
  QTest::keyClick(NameCell(0), Qt::Key_Return);
  NameCell(1)->setFocus();
  NameCell(1)->setText(QStringLiteral("Lamp"));
  QTest::keyClick(NameCell(1), Qt::Key_Return);
  EXPECT_EQ(qf40::ReadKeyName(session().Table().record(0)), "Door");
  EXPECT_EQ(qf40::ReadKeyName(session().Table().record(1)), "Lamp");
  EXPECT_EQ(session().CurrentKey(), 0);
}

TEST_F(EverydayEditing, ANameBig5CannotHoldIsRefusedNamingTheCharacter) {
  StoreKey(0, QStringLiteral("41"));
  NameCell(0)->setText(QStringLiteral("Lamp"));
  QTest::keyClick(NameCell(0), Qt::Key_Return);
  // This snapshot lets the test check that the refused name left no byte of the table changed.
  const qf40::KeyTable before = session().Table();

  dialogs.Reset();
  dialogs.ExpectMessage();
  // The cell is made editable again because the rename before may have left it read-only.
  NameCell(0)->setReadOnly(false);
  NameCell(0)->setFocus();
  // U+1F600 has no Big5 form, so the error text must name that code point.
  NameCell(0)->setText(QStringLiteral("燈\U0001F600"));
  QTest::keyClick(NameCell(0), Qt::Key_Return);

  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("錯誤"));
  EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("U+1F600")))
      << dialogs.calls()[0].text.toStdString();
  EXPECT_TRUE(session().Table() == before) << "nothing stored, not even as \"?\"";
  EXPECT_FALSE(NameCell(0)->isReadOnly()) << "the user stays in the cell to mend the name";
}

// Every change to the table, undone back to a byte-identical table and a clean state, then
// redone to what it made.
TEST_F(EverydayEditing, UndoAndRedoOfEachOperation) {
  // The step text must match the edit menu, which shows it after "復原 " for undo and after "取消復原 "
  // for redo.
  struct Operation {
    const char* name;
    const char* step;  // how the edit menu names it
    std::function<void()> run;
  };
  const Operation operations[] = {
      {"store", "儲存按鍵 1",
       [this] {
         ClickCell(1);
         DataCell(1)->selectAll();
         Type(QStringLiteral("7F"));
         Store();
       }},
      {"clear button", "清除按鍵 1",
       [this] {
         dialogs.AnswerQuestion(true);
         ClearButton();
       }},
      {"clear menu", "清除按鍵 1",
       [this] {
         dialogs.AnswerQuestion(true);
         RightClickAndChoose(0, "N4");
       }},
      {"paste", "貼上按鍵 2",
       [this] {
         RightClickAndChoose(0, "N15");
         RightClickAndChoose(1, "N16");
       }},
      {"rename", "改變按鍵 1 的名稱",
       [this] {
         RightClickAndChoose(0, "N12");
         NameCell(0)->setText(QStringLiteral("Lamp"));
         QTest::keyClick(NameCell(0), Qt::Key_Return);
       }},
      {"key line settings", "改變按鍵 1 的鮑率", [this] { form().StoreLineSettingsByte(0x77); }},
      {"transmission lists", "傳輸設定",
       [this] { List(8)->setCurrentIndex(List(8)->currentIndex() == 2 ? 3 : 2); }},
      {"convert", "轉換為 M305 2 x 4 按鍵", [this] { Convert(3); }},
  };
  // Each operation starts from a project saved with key 1 stored as 0x41. Undo must therefore
  // return a byte-identical table and a clean state.
  for (const Operation& operation : operations) {
    SCOPED_TRACE(operation.name);
    dialogs.Reset();
    // The previous operation's redo left changes, and this answer drops them before the new
    // project.
    if (session().Changed()) dialogs.AnswerChoice(app::Dialogs::Answer::No);
    NewProject(5);
    StoreKey(0, QStringLiteral("41"));
    ClickName(0);
    Save();
    dialogs.Reset();
    const qf40::KeyTable saved = session().Table();

    operation.run();
    const qf40::KeyTable done = session().Table();
    // The operation must really change the table; otherwise the undo check below would pass
    // trivially.
    ASSERT_NE(done, saved);
    EXPECT_EQ(Item("UndoItem")->text(), QStringLiteral("復原 ") + operation.step);
    // Paste and the line settings leave the mark as it was, as they always have.
    const std::string name = operation.name;
    const bool marks =
        name != "paste" && name != "key line settings" && name != "transmission lists";
    // For the three unmarking operations, the title mark must simply follow Changed.
    EXPECT_EQ(TitleMarked(), marks || session().Changed());

    Trigger("UndoItem");
    EXPECT_EQ(session().Table(), saved);
    EXPECT_FALSE(session().Changed());
    EXPECT_FALSE(TitleMarked());
    EXPECT_EQ(Item("RedoItem")->text(), QStringLiteral("取消復原 ") + operation.step);

    Trigger("RedoItem");
    EXPECT_EQ(session().Table(), done);
    EXPECT_TRUE(session().Changed());
  }
}

TEST_F(EverydayEditing, StoreClearUndoTwiceGivesBackTheTableAndTheFile) {
  StoreKey(0, QStringLiteral("41"));
  Save();
  const qf40::KeyTable saved = session().Table();
  const QString file = folder_.filePath(QStringLiteral("keys.qfe"));
  QFile before(file);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray savedBytes = before.readAll();

  StoreKey(0, QStringLiteral("55"));
  dialogs.AnswerQuestion(true);
  ClearButton();
  Store();  // the focus on the store button, where a user's Ctrl+Z goes to the window
  // These undo steps arrive both through the menu item and through Ctrl+Z sent to the window.
  Trigger("UndoItem");
  Press(Qt::Key_Z, Qt::ControlModifier);
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(session().Table(), saved);
  EXPECT_FALSE(TitleMarked());
  EXPECT_EQ(DataCell(1)->text(), QStringLiteral("41")) << "the key shown as it was";

  Trigger("N7");  // in place, into the file saved before
  QFile after(file);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  // Saving in place after the undos must write the very bytes saved before.
  EXPECT_EQ(after.readAll(), savedBytes);
}

TEST_F(EverydayEditing, AHundredStepsCanBeUndone) {
  const qf40::KeyTable start = session().Table();
  // This makes 120 stores. The count is written as decimal digits read as hex bytes: step 7 gives
  // "07" and step 105 gives "05", so each store differs from the one before it.
  for (int step = 0; step < 120; ++step) {
    DataCell(0)->setText(QStringLiteral("01"));
    DataCell(1)->setText(QString::number(step % 100).rightJustified(2, QLatin1Char('0')));
    Store();
  }
  // After all 120 undos the table equals the start and the undo item is disabled.
  for (int step = 0; step < 120; ++step) Trigger("UndoItem");
  EXPECT_EQ(session().Table(), start);
  EXPECT_FALSE(Item("UndoItem")->isEnabled());
}

}  // namespace
}  // namespace test
