// Typing into the data cells in both display modes and the focus walk from cell to cell.
#include <QClipboard>
#include <QGuiApplication>
#include "app/PanelData.h"

namespace test {
namespace {

// The data cells under test are 0 to 83 hex cells and higher numbered ones with their own rules,
// as the tests below show.
class TypingTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    NewProject(5);
  }
  void Ascii() {
    // The mode is switched first and the project started again, the same order as the ASCII
    // keyboard test.
    Trigger("ASCII1");
    NewProject(5);
  }
};

TEST_F(TypingTest, HexLettersTurnUpperAndEnterAdvances) {
  ClickCell(5);
  EXPECT_EQ(form().FocusedCell(), 5);
  // Lower-case hex letters are written in upper case.
  Type(QStringLiteral("ab"));
  EXPECT_EQ(DataCell(5)->text(), QStringLiteral("AB"));
  EXPECT_TRUE(session().CellsEdited());
  Press(Qt::Key_Return);
  EXPECT_EQ(form().FocusedCell(), 6);
  EXPECT_EQ(Focused(), DataCell(6));
  Type(QStringLiteral("1f"));
  Press(Qt::Key_Enter);  // the keypad's Enter too
  EXPECT_EQ(DataCell(6)->text(), QStringLiteral("1F"));
  EXPECT_EQ(Focused(), DataCell(7));
  // Typing marks the cells edited but leaves the project unchanged, so a quit need not ask.
  EXPECT_FALSE(session().Changed()) << "typing is not a change of the project";
}

TEST_F(TypingTest, FocusFollowsTheCellIndexNotTheScreen) {
  struct Case {
    int click;
    int next;  // the cell that has the focus after Enter
  };
  const Case cases[] = {
      {0, 1}, {15, 16}, {45, 46}, {47, 48}, {63, 64}, {66, 67}, {81, 82},
  };
  // Each Enter goes to the cell with the next index, including the steps from 47 to 48 and from 63
  // to 64.
  for (const Case& c : cases) {
    ClickCell(c.click);
    Press(Qt::Key_Return);
    EXPECT_EQ(form().FocusedCell(), c.next) << "from " << c.click;
    EXPECT_EQ(Focused(), DataCell(c.next)) << "from " << c.click;
  }
  // A number cell has no key handler: Enter there moves nothing.
  Press(Qt::Key_Return);
  EXPECT_EQ(form().FocusedCell(), 82);
  EXPECT_EQ(Focused(), DataCell(82));
}

TEST_F(TypingTest, FromCell83TheStoreButtonIsNextAndLaterAdvancesStayInside) {
  ClickCell(81);
  Press(Qt::Key_Return);                  // 82
  // The focus can move by keyboard without the recorded index following it.
  Press(Qt::Key_Tab, Qt::ShiftModifier);  // back to cell 81 by keyboard; the index stays 82
  EXPECT_EQ(Focused(), DataCell(81));
  EXPECT_EQ(form().FocusedCell(), 82);
  // Enter advances from the recorded index 82 to 83, not from the focused cell 81.
  Press(Qt::Key_Return);  // 83
  EXPECT_EQ(Focused(), DataCell(83));
  DataCell(81)->setFocus();
  // Enter from index 83 goes on to 84, which is the store button, not a cell.
  Press(Qt::Key_Return);  // from 83: the store button
  EXPECT_EQ(form().FocusedCell(), 84);
  EXPECT_EQ(Focused(), Button(1));

  // Advances reached from a hex cell go on through 85..99, then to the store button again.
  // Cell 91, the invisible lock-time box, cannot take the focus, which then stays.
  for (int expected = 85; expected <= 102; ++expected) {
    DataCell(81)->setFocus();
    Press(Qt::Key_Return);
    EXPECT_EQ(form().FocusedCell(), expected);
    // Past 99 the index keeps rising while the focus stays on the store button.
    QWidget* focus = expected <= 99 ? static_cast<QWidget*>(DataCell(expected)) : Button(1);
    if (expected == 91) focus = DataCell(81);
    EXPECT_EQ(Focused(), focus) << expected;
  }
}

TEST_F(TypingTest, AsciiKeysWriteTheirNamesOrCharacters) {
  Ascii();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    const char* shown;
  };
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a", "a"},
      {Qt::Key_Shift, Qt::NoModifier, "", "Shift"},
      {Qt::Key_Return, Qt::NoModifier, "\r", "Enter"},
      {Qt::Key_F5, Qt::NoModifier, "", "F5"},
      {Qt::Key_Space, Qt::NoModifier, " ", " Space"},
      {Qt::Key_Backspace, Qt::NoModifier, "\b", "Back"},
      {Qt::Key_Left, Qt::NoModifier, "", "←"},
      {Qt::Key_Control, Qt::NoModifier, "", "Crtl"},
      {Qt::Key_Escape, Qt::NoModifier, "\x1b", "Esc"},
      {Qt::Key_ScrollLock, Qt::NoModifier, "", "Scroll"},
      {Qt::Key_Q, Qt::NoModifier, "Q", "Q"},
      {Qt::Key_1, Qt::NoModifier, "1", "1"},
      {Qt::Key_Menu, Qt::NoModifier, "", ""},
  };
  ClickCell(1);
  int cell = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    DataCell(cell)->setText(QStringLiteral("old"));
    // Each key is sent as a press and a release with its text; Focused() is read again for the
    // release.
    QTest::sendKeyEvent(QTest::KeyAction::Press, Focused(), c.key, QString::fromUtf8(c.text),
                        c.modifiers);
    QTest::sendKeyEvent(QTest::KeyAction::Release, Focused(), c.key, QString::fromUtf8(c.text),
                        c.modifiers);
    // The key's name or character replaces the cell's old text; the menu key leaves it empty.
    EXPECT_EQ(DataCell(cell)->text(), QString::fromUtf8(c.shown));
    ++cell;
    EXPECT_EQ(form().FocusedCell(), cell);
    EXPECT_EQ(Focused(), DataCell(cell));
  }
}

TEST_F(TypingTest, AsciiShiftedLetterFillsTwoCells) {
  Ascii();
  ClickCell(1);
  auto press = [this](Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(Focused(), &event);
  };
  // A Shift press and the shifted letter each fill a cell of their own.
  press(Qt::Key_Shift, QString(), Qt::ShiftModifier);  // Shift goes down first
  press(Qt::Key_Q, QStringLiteral("Q"), Qt::ShiftModifier);
  EXPECT_EQ(DataCell(1)->text(), QStringLiteral("Shift"));
  EXPECT_EQ(DataCell(2)->text(), QStringLiteral("Q"));
  EXPECT_EQ(Focused(), DataCell(3));
}

TEST_F(TypingTest, AsciiTabMovesTheFocusAndWritesNothing) {
  Ascii();
  ClickCell(1);
  DataCell(1)->setText(QStringLiteral("x"));
  Press(Qt::Key_Tab);
  EXPECT_EQ(DataCell(1)->text(), QStringLiteral("x"));
  EXPECT_EQ(Focused(), DataCell(2)) << "the next control in tab order";
  // Tab moves the focus by the widgets' tab order, so the recorded index stays at 1.
  EXPECT_EQ(form().FocusedCell(), 1);
}

TEST_F(TypingTest, AsciiFromCell83AnyKeyGoesToTheStoreButton) {
  Ascii();
  ClickCell(81);
  // Each key writes the focused cell and advances the recorded index, here to 82 and then to 83.
  Type(QStringLiteral("z"));  // 82
  DataCell(81)->setFocus();
  Type(QStringLiteral("y"));  // 83
  DataCell(81)->setFocus();
  Type(QStringLiteral("x"));
  // The key still writes the focused cell before the focus moves to the store button.
  EXPECT_EQ(DataCell(81)->text(), QStringLiteral("x"));
  EXPECT_EQ(form().FocusedCell(), 84);
  EXPECT_EQ(Focused(), Button(1));
}

TEST_F(TypingTest, NumberCellsTakeDigitsAndHaveNoHandler) {
  ClickCell(84);
  // The index stays at 0, where no other cell has moved it since SetUp.
  EXPECT_EQ(form().FocusedCell(), 0) << "a number cell does not record itself";
  Type(QStringLiteral("a1b2-34"));
  // Letters and the minus are dropped, and a fourth digit is not taken.
  EXPECT_EQ(DataCell(84)->text(), QStringLiteral("123"));
  Press(Qt::Key_Return);
  EXPECT_EQ(Focused(), DataCell(84));
}

// Pasting goes through the same rule as typing: a paste that is not a byte is refused whole.
TEST_F(TypingTest, PastedTextMustBeHexToo) {
  struct Case {
    int cell;
    const char* pasted;
    const char* shown;
  };
  const Case cases[] = {
      {5, "HELLO", ""}, {5, "ab", "AB"},    {5, "123", ""},
      {48, "0x", ""},   {90, "255", "255"}, {90, "1e3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pasted) + " in cell " + std::to_string(c.cell));
    DataCell(c.cell)->clear();
    QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
    DataCell(c.cell)->setFocus();
    DataCell(c.cell)->paste();
    EXPECT_EQ(DataCell(c.cell)->text(), QString::fromLatin1(c.shown));
  }
}

TEST_F(TypingTest, EveryKeyInAHexCellMarksTheCellsEdited) {
  ASSERT_FALSE(session().CellsEdited());
  ClickCell(84);
  Type(QStringLiteral("1"));
  EXPECT_FALSE(session().CellsEdited()) << "number cells do not count";
  ClickCell(3);
  // Even a cursor key in a hex cell counts, though it changes no text.
  Press(Qt::Key_Right);
  EXPECT_TRUE(session().CellsEdited());
}

}  // namespace
}  // namespace test
