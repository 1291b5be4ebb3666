// Clearing, renaming, copying and pasting keys, the option boxes and the transmission lists.
#include <QInputMethodEvent>
#include <QTemporaryDir>

#include "app/PanelData.h"

namespace test {
namespace {

const QString kQuestionTitle = QStringLiteral("訊息");
const QString kClearQuestion = QStringLiteral("確定要清除按鍵資料?");
const QString kOverwriteQuestion = QStringLiteral("目標按鍵已有資料存在，是否覆蓋?");

class KeyOperationsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    NewProject(5);
  }
  // Key `slot` stored with a few bytes typed into its cells.
  void StoreKeyWithData(int slot, const QString& firstByte) {
    ClickName(slot);
    ClickCell(0);
    Type(QStringLiteral("2"));
    Press(Qt::Key_Return);
    Type(firstByte);
    Press(Qt::Key_Return);
    Type(QStringLiteral("0D"));
    Store();
  }
  // Saving clears the change mark, so that what follows shows whether it sets it again.
  void SaveToFile() {
    // Typed cells not stored are dropped: the save takes the key as stored.
    if (session().KeyEditPending()) dialogs.AnswerChoice(app::Dialogs::Answer::No);
    if (!session().InPlaceSaveTarget()) {
      dialogs.ChooseSave(folder_.filePath(QStringLiteral("keys.qfe")));
    }
    Trigger("N7");
    ASSERT_FALSE(session().Changed());
    dialogs.Reset();
  }
  bool AllZero(int slot, std::size_t except = 999) {
    const Record r = RecordOf(slot);
    for (std::size_t i = 0; i < r.size(); ++i) {
      if (i != except && r[i] != 0) return false;
    }
    return true;
  }

 private:
  QTemporaryDir folder_;
};

TEST_F(KeyOperationsTest, ClearButtonAsksOnlyAfterTyping) {
  struct Step {
    bool type;
    std::optional<bool> answer;  // the question, when one is expected
    bool cleared;
    std::uint8_t sendMode;
    const char* sendModeShown;
  };
  const Step steps[] = {
      {true, false, false, 1, "一次碼"},  // asked, No: nothing happens
      {false, true, true, 1, "一次碼"},   // still edited: asked, Yes clears with send mode 1
      {false, std::nullopt, true, 0, "DBCLICK"},  // not edited any more: clears at once
  };
  StoreKeyWithData(0, QStringLiteral("41"));
  for (const Step& step : steps) {
    SaveToFile();
    SCOPED_TRACE(step.sendModeShown);
    if (step.type) {
      ClickCell(5);
      Type(QStringLiteral("7"));
    }
    if (step.answer) dialogs.AnswerQuestion(*step.answer);
    ClearButton();
    if (step.answer) {
      ASSERT_EQ(dialogs.calls().size(), 1u);
      EXPECT_EQ(dialogs.calls()[0].title, kQuestionTitle);
      EXPECT_EQ(dialogs.calls()[0].text, kClearQuestion);
    } else {
      EXPECT_TRUE(dialogs.calls().empty());
    }
    EXPECT_EQ(Byte(0, 0), step.cleared ? 0 : 1);
    if (step.cleared) {
      EXPECT_TRUE(AllZero(0, 5));
      EXPECT_EQ(Byte(0, 5), step.sendMode);
      EXPECT_EQ(List(3)->currentText(), QString::fromUtf8(step.sendModeShown));
      EXPECT_TRUE(NameCell(0)->text().isEmpty());
      EXPECT_FALSE(session().CellsEdited());
    }
    EXPECT_EQ(session().Changed(), step.cleared) << "a clear marks the project, a No does not";
    dialogs.Reset();
  }
}

TEST_F(KeyOperationsTest, PopupClearAlwaysAsksAndMarksTheChange) {
  StoreKeyWithData(1, QStringLiteral("42"));
  SaveToFile();

  dialogs.AnswerQuestion(false);
  RightClickAndChoose(1, "N4");
  EXPECT_EQ(Byte(1, 0), 1);
  dialogs.AnswerQuestion(true);
  RightClickAndChoose(1, "N4");
  EXPECT_TRUE(AllZero(1)) << "send mode stays 0";
  EXPECT_TRUE(session().Changed());
  ASSERT_EQ(dialogs.calls().size(), 2u);
  EXPECT_EQ(dialogs.calls()[1].text, kClearQuestion);
}

TEST_F(KeyOperationsTest, CopyAndPaste) {
  StoreKeyWithData(0, QStringLiteral("55"));
  const Record key1 = RecordOf(0);
  SaveToFile();

  RightClickAndChoose(0, "N15");
  EXPECT_TRUE(session().Changed()) << "a copy marks the project changed";
  EXPECT_EQ(session().Clipboard(), key1);

  // Paste onto an unused key: nothing asks, every byte but the slot index is key 1's.
  RightClickAndChoose(1, "N16");
  EXPECT_TRUE(dialogs.calls().empty());
  Record expected = key1;
  expected[2] = 1;
  EXPECT_EQ(RecordOf(1), expected);
  EXPECT_EQ(NameCell(1)->text(), QStringLiteral("OK"));
  EXPECT_EQ(DataCell(1)->text(), QStringLiteral("55"));

  // Onto a key in use: asked; No leaves it, Yes overwrites.
  StoreKeyWithData(2, QStringLiteral("66"));
  const Record key3 = RecordOf(2);
  dialogs.AnswerQuestion(false);
  RightClickAndChoose(2, "N16");
  EXPECT_EQ(RecordOf(2), key3);
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].title, kQuestionTitle);
  EXPECT_EQ(dialogs.calls()[0].text, kOverwriteQuestion);
  dialogs.AnswerQuestion(true);
  RightClickAndChoose(2, "N16");
  expected[2] = 2;
  EXPECT_EQ(RecordOf(2), expected);
}

TEST_F(KeyOperationsTest, PasteDoesNotMarkAChangeAndPastesZerosBeforeAnyCopy) {
  ASSERT_FALSE(session().Changed());
  RightClickAndChoose(3, "N16");
  EXPECT_FALSE(session().Changed());
  EXPECT_TRUE(AllZero(3, 2));
  EXPECT_EQ(Byte(3, 2), 3);
}

TEST_F(KeyOperationsTest, RenameEndsWithEnterInCodePage950) {
  StoreKeyWithData(0, QStringLiteral("41"));
  SaveToFile();

  RightClickAndChoose(0, "N12");
  EXPECT_TRUE(session().Changed()) << "starting a rename marks the change";
  EXPECT_FALSE(NameCell(0)->isReadOnly());
  EXPECT_EQ(Focused(), NameCell(0));
  EXPECT_EQ(NameCell(0)->palette().color(QPalette::Base), QColor(0, 255, 255));
  NameCell(0)->selectAll();
  QInputMethodEvent typed;  // Chinese text arrives from the input method
  typed.setCommitString(QStringLiteral("大門"));
  QApplication::sendEvent(NameCell(0), &typed);
  EXPECT_EQ(NameCell(0)->text(), QStringLiteral("大門"));
  Press(Qt::Key_Return);

  const std::uint8_t big5[] = {0xA4, 0x6A, 0xAA, 0xF9, 0x00};  // 大 門 and the terminator
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(Byte(0, 114 + i), big5[i]) << i;
  EXPECT_TRUE(NameCell(0)->isReadOnly());
  EXPECT_EQ(NameCell(0)->palette().color(QPalette::Base), form().palette().color(QPalette::Window));
  EXPECT_EQ(form().FocusedCell(), 4);
  EXPECT_EQ(Focused(), DataCell(4));

  // Shown again from the record.
  ClickName(1);
  EXPECT_EQ(NameCell(0)->text(), QStringLiteral("大門"));
}

TEST_F(KeyOperationsTest, LongNamesAreCutAtACharacterBoundary) {
  struct Case {
    QString name;
    std::size_t bytes;  // text bytes kept before the terminator
  };
  const Case cases[] = {
      {QString(60, QChar(0x9580)), 98},                        // 門 x 60: 49 whole characters
      {QStringLiteral("a") + QString(60, QChar(0x9580)), 99},  // 1 + 49 x 2 fills all 99
      {QString(120, QLatin1Char('x')), 99},
  };
  for (const Case& c : cases) {
    NameCell(0)->setText(c.name);
    QTest::keyClick(NameCell(0), Qt::Key_Return);
    const Record r = RecordOf(0);
    EXPECT_EQ(r[114 + c.bytes], 0) << c.bytes;
    EXPECT_NE(r[114 + c.bytes - 1], 0) << c.bytes;
  }
}

TEST_F(KeyOperationsTest, EnterWritesTheNameOfAnUnusedKeyWithoutShowingIt) {
  ASSERT_EQ(Byte(0, 0), 0);
  NameCell(0)->setText(QStringLiteral("Lamp"));
  QTest::keyClick(NameCell(0), Qt::Key_Return);
  EXPECT_EQ(Byte(0, 114), 'L');
  EXPECT_EQ(Byte(0, 118), 0);
  EXPECT_TRUE(session().Changed()) << "a name written by Enter is a change to the project";
  ClickName(1);
  EXPECT_TRUE(NameCell(0)->text().isEmpty());
}

TEST_F(KeyOperationsTest, OptionBoxesExcludeEachOther) {
  Box(4)->setChecked(true);
  QTest::mouseClick(Box(1), Qt::LeftButton);
  EXPECT_TRUE(Box(1)->isChecked());
  for (int other : {2, 3, 4, 5}) EXPECT_FALSE(Box(other)->isChecked()) << other;

  QTest::mouseClick(Box(1), Qt::LeftButton);
  for (int box = 1; box <= 5; ++box) EXPECT_FALSE(Box(box)->isChecked()) << box;
  Store();
  EXPECT_EQ(Byte(0, 6), 0);

  // The keyboard toggles a box without touching the others.
  Box(5)->setChecked(true);
  Box(1)->setFocus();
  QTest::keyClick(Box(1), Qt::Key_Space);
  EXPECT_TRUE(Box(1)->isChecked());
  EXPECT_TRUE(Box(5)->isChecked());
}

TEST_F(KeyOperationsTest, TransmissionListsRewriteKeySlotsOnly) {
  struct Case {
    int list;
    int downPresses;
    std::uint8_t expected;
  };
  // Start: 9600, parity none (no selection), 8 bits, 1 bit.
  const Case cases[] = {
      {8, 2, 0x78},   // 19200
      {5, 3, 0x7B},   // even
      {6, 1, 0x7F},   // 7 bits
      {7, -1, 0x77},  // 2 bits
  };
  StoreKeyWithData(3, QStringLiteral("01"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    QComboBox* list = List(c.list);
    list->setFocus();
    const Qt::Key key = c.downPresses > 0 ? Qt::Key_Down : Qt::Key_Up;
    for (int i = 0; i < std::abs(c.downPresses); ++i) QTest::keyClick(list, key);
    for (int slot = 0; slot < 63; ++slot) ASSERT_EQ(Byte(slot, 3), c.expected) << slot;
    EXPECT_EQ(Byte(63, 3), 0x58) << "the header keeps its own";
  }
  EXPECT_EQ(Byte(3, 0), 1);
  EXPECT_TRUE(session().Changed()) << "left as the store set it";
}

// A list rewrites every key and the file's settings block: the project is marked, and one undo
// takes the list and the keys back together, so that the file never disagrees with itself.
TEST_F(KeyOperationsTest, TransmissionListsMarkAChangeThatUndoTakesBackWhole) {
  ASSERT_FALSE(session().Changed());
  ASSERT_EQ(List(8)->currentText(), QStringLiteral("9600"));
  const std::uint8_t key1 = Byte(0, 3);
  const std::uint8_t key2 = Byte(1, 3);
  List(8)->setFocus();
  QTest::keyClick(List(8), Qt::Key_Down);
  EXPECT_EQ(List(8)->currentText(), QStringLiteral("14400"));
  EXPECT_EQ(Byte(0, 3), 0x68);
  EXPECT_EQ(Byte(1, 3), 0x68);
  EXPECT_TRUE(session().Changed());
  EXPECT_TRUE(form().windowTitle().startsWith(EditorWindow::TitlePrefix() + QStringLiteral("*")));

  Trigger("UndoItem");
  EXPECT_EQ(List(8)->currentText(), QStringLiteral("9600"));
  EXPECT_EQ(Byte(0, 3), key1);
  EXPECT_EQ(Byte(1, 3), key2);
  EXPECT_FALSE(session().Changed());
  Trigger("RedoItem");
  EXPECT_EQ(List(8)->currentText(), QStringLiteral("14400"));
  EXPECT_EQ(Byte(1, 3), 0x68);
  EXPECT_TRUE(session().Changed());

  // Saved, the settings block and the keys agree.
  SaveToFile();
  Trigger("UndoItem");
  EXPECT_TRUE(session().Changed());
  EXPECT_EQ(List(8)->currentText(), QStringLiteral("9600"));
  EXPECT_EQ(Byte(0, 3), key1);
}

}  // namespace
}  // namespace test
