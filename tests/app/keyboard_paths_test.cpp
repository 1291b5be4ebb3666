// The window from the keyboard alone: walking the keys with Ctrl+PageDown and Ctrl+PageUp, hex
// cells that move on after their second digit, pasting a byte list into the cells, where the port
// pop-up opens, and how long the step list drops down.
#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyleOption>

#include "app/EditorFixture.h"
#include "app/EventsWaiting.h"
#include "model/record_lifecycle.h"

namespace test {
namespace {

class KeyboardPaths : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    NewProject(5);  // 3 x 4: keys 1..12, key 1 current
  }
  void NextKey() { Press(Qt::Key_PageDown, Qt::ControlModifier); }
  // One key at a time to whatever has the focus then, as a user types.
  void TypeKeys(const QString& text) {
    for (const QChar c : text) Type(QString(c));
  }
  // Typed cells and changes dropped, so the next command asks nothing.
  void DropWork() {
    if (session().KeyEditPending()) dialogs.AnswerChoice(app::Dialogs::Answer::No);
    if (session().Changed()) dialogs.AnswerChoice(app::Dialogs::Answer::No);
  }
  void StartOver() {
    DropWork();
    NewProject(5);
  }
  void AsciiMode() {
    DropWork();
    Trigger("ASCII1");
    NewProject(5);
  }
  void PreviousKey() { Press(Qt::Key_PageUp, Qt::ControlModifier); }
  void Paste(int cell, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    ClickCell(cell);
    QTest::keyClick(DataCell(cell), Qt::Key_V, Qt::ControlModifier);
  }
  QStringList Texts(int first, int last) {
    QStringList texts;
    for (int cell = first; cell <= last; ++cell) texts << DataCell(cell)->text();
    return texts;
  }
};

TEST_F(KeyboardPaths, CtrlPageDownAndUpWalkTheKeysOfTheLayoutAndWrap) {
  struct Step {
    bool next;
    int key;  // slot current afterwards
  };
  const Step steps[] = {{true, 1},   {true, 2}, {false, 1},  {false, 0},
                        {false, 11}, {true, 0}, {false, 11}, {false, 10}};
  for (const Step& step : steps) {
    step.next ? NextKey() : PreviousKey();
    EXPECT_EQ(session().CurrentKey(), step.key);
    // As a click on the key: its cells shown, the focus on its first cell.
    EXPECT_EQ(Focused(), DataCell(0));
    EXPECT_EQ(form().FocusedCell(), 0);
    EXPECT_EQ(Control<QLabel>(QStringLiteral("Label7"))->text(), QString::number(step.key + 1));
  }
  // Walking through keys that were never stored leaves no record behind.
  for (int slot = 0; slot < 12; ++slot) {
    if (slot != session().CurrentKey()) {
      EXPECT_EQ(Byte(slot, qf40::field::kInUse), 0) << slot;
    }
  }
}

// Tab reads the window top to bottom, left to right, and never lands where nothing is shown.
TEST_F(KeyboardPaths, TabFollowsTheWindowAndSkipsWhatItHides) {
  QStringList expected;
  auto names = [&expected](int first, int last) {
    for (int slot = first; slot <= last; ++slot) expected << NameCellName(slot);
  };
  auto cells = [&expected](int first, int last) {
    for (int cell = first; cell <= last; ++cell) expected << DataCellName(cell);
  };
  names(0, 11);
  expected.append({"ComboBox8", "ComboBox5", "ComboBox6", "ComboBox7"});
  names(12, 31);
  cells(0, 45);
  expected.append({"ComboBox2", "CheckBox1"});
  cells(48, 63);
  cells(65, 65);
  cells(66, 81);
  cells(83, 85);
  cells(94, 94);
  cells(87, 87);
  expected.append({"Button1", "Button2"});

  QWidget* client = form().centralWidget();
  NameCell(0)->setFocus();
  QStringList walked{Focused()->objectName()};
  for (int press = 0; press < 300; ++press) {
    QTest::keyClick(Focused(), Qt::Key_Tab);
    QWidget* now = Focused();
    ASSERT_NE(now, nullptr);
    if (now == NameCell(0)) break;
    walked << now->objectName();
    const QRect place(now->mapTo(client, QPoint(0, 0)), now->size());
    EXPECT_TRUE(client->rect().contains(place) && now->isVisible())
        << now->objectName().toStdString() << " is out of sight";
  }
  EXPECT_EQ(walked, expected);
  // Backwards the same way.
  QTest::keyClick(Focused(), Qt::Key_Backtab);
  EXPECT_EQ(Focused(), Button(2));
  QTest::keyClick(Focused(), Qt::Key_Backtab);
  EXPECT_EQ(Focused(), Button(1));
}

// Storing from the keyboard, in a data cell or on a list, with either Enter key.
TEST_F(KeyboardPaths, CtrlEnterStoresTheKeyAsTheStoreButtonDoes) {
  EXPECT_TRUE(Button(1)->toolTip().contains(QStringLiteral("Ctrl+Enter")));
  struct Case {
    const char* name;
    int key;  // slot to store
    Qt::Key enter;
    Qt::KeyboardModifiers modifiers;
  };
  const Case cases[] = {
      {"Ctrl+Return", 0, Qt::Key_Return, Qt::ControlModifier},
      {"Ctrl+Enter of the keypad", 1, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickName(c.key);
    ClickCell(0);
    TypeKeys(QStringLiteral("0141"));
    ASSERT_TRUE(session().KeyEditPending());
    Press(c.enter, c.modifiers);
    EXPECT_FALSE(session().KeyEditPending()) << "stored";
    EXPECT_EQ(Item("UndoItem")->text(), QStringLiteral("復原 儲存按鍵 %1").arg(c.key + 1));
    EXPECT_EQ(DataCell(1)->text(), QStringLiteral("41"));
  }
}

// What the key pop-up offers is in 編輯 too, and the menu key opens the pop-up itself.
TEST_F(KeyboardPaths, KeyCommandsAreInTheEditMenuAndTheMenuKeysOpenTheKeyPopup) {
  ClickCell(0);
  TypeKeys(QStringLiteral("0141"));
  Store();
  Press(Qt::Key_F2);
  EXPECT_EQ(Focused(), NameCell(0)) << "F2 renames the key";
  EXPECT_FALSE(NameCell(0)->isReadOnly());
  Press(Qt::Key_Return);
  EXPECT_TRUE(NameCell(0)->isReadOnly());

  Trigger("CopyKeyItem");
  ClickName(1, Qt::RightButton);  // chosen, as unused as it was
  KeyPopup()->hide();
  Trigger("PasteKeyItem");
  EXPECT_EQ(Item("UndoItem")->text(), QStringLiteral("復原 貼上按鍵 2"));
  EXPECT_EQ(DataCell(1)->text(), QStringLiteral("41"));
  dialogs.AnswerQuestion(true);  // the clear asks first, as from the pop-up
  Trigger("ClearKeyItem");
  EXPECT_EQ(Item("UndoItem")->text(), QStringLiteral("復原 清除按鍵 2"));

  struct MenuKey {
    const char* name;
    QLineEdit* cell;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int slot;  // the key the pop-up is for
  };
  const MenuKey menuKeys[] = {
      {"Shift+F10 on key 3's name", NameCell(2), Qt::Key_F10, Qt::ShiftModifier, 2},
      {"the menu key on key 4's name", NameCell(3), Qt::Key_Menu, Qt::NoModifier, 3},
      // Where a click on a key leaves the focus: the pop-up is the shown key's.
      {"Shift+F10 in a cell of key 4", DataCell(0), Qt::Key_F10, Qt::ShiftModifier, 3},
      {"the menu key in a cell of key 4", DataCell(5), Qt::Key_Menu, Qt::NoModifier, 3},
  };
  for (const MenuKey& c : menuKeys) {
    SCOPED_TRACE(c.name);
    c.cell->setFocus();
    QTest::keyClick(c.cell, c.key, c.modifiers);
    ASSERT_TRUE(EventuallyWithEvents([&] { return KeyPopup()->isVisible(); }));
    EXPECT_EQ(session().CurrentKey(), c.slot);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* menu = qobject_cast<QMenu*>(top); menu != nullptr && menu != KeyPopup()) {
        EXPECT_FALSE(menu->isVisible()) << "a second menu: " << menu->objectName().toStdString();
      }
    }
    KeyPopup()->hide();
    form().windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  }
  // The platform's own menu event for the menu key opens the key pop-up too.
  QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(4, 4),
                                 NameCell(0)->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(NameCell(0), &fromKeyboard);
  ASSERT_TRUE(EventuallyWithEvents([&] { return KeyPopup()->isVisible(); }));
  EXPECT_EQ(session().CurrentKey(), 0);
  KeyPopup()->hide();
}

TEST_F(KeyboardPaths, KeyWalkFollowsTheLayoutsKeyCount) {
  NewProject(0);  // 1 x 2: two keys
  NextKey();
  EXPECT_EQ(session().CurrentKey(), 1);
  NextKey();
  EXPECT_EQ(session().CurrentKey(), 0);
  PreviousKey();
  EXPECT_EQ(session().CurrentKey(), 1);
}

TEST_F(KeyboardPaths, SecondHexDigitMovesOnWithinARowAndAcrossRows) {
  struct Case {
    int cell;
    int next;  // where the focus is after two digits
  };
  const Case cases[] = {
      {0, 1},   {1, 2},   {44, 45}, {45, 48},  // the hidden TX cells 46 and 47 are passed over
      {48, 49}, {62, 63}, {63, 66},            // the two number cells between the rows too
      {66, 67}, {80, 81}, {81, 81},            // after the last hex cell the focus stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cell);
    ClickCell(c.cell);
    DataCell(c.cell)->clear();
    Type(QStringLiteral("a"));
    EXPECT_EQ(Focused(), DataCell(c.cell)) << "one digit is not yet a byte";
    Type(QStringLiteral("b"));
    EXPECT_EQ(DataCell(c.cell)->text(), QStringLiteral("AB"));
    EXPECT_EQ(Focused(), DataCell(c.next));
    EXPECT_EQ(form().FocusedCell(), c.next);
  }
}

TEST_F(KeyboardPaths, TypingOnAfterTheMoveFillsTheNextCellsAndEnterDoesNotSkipOne) {
  ClickCell(0);
  TypeKeys(QStringLiteral("03313233"));
  EXPECT_EQ(Texts(0, 4), (QStringList{"03", "31", "32", "33", ""}));
  EXPECT_EQ(Focused(), DataCell(4));
  // Enter after a completed byte ends it where the focus already is, as it always did.
  Press(Qt::Key_Return);
  EXPECT_EQ(Focused(), DataCell(4));
  EXPECT_EQ(form().FocusedCell(), 4);
  Press(Qt::Key_Return);  // a second Enter walks on as before
  EXPECT_EQ(Focused(), DataCell(5));
  // A cell that held a byte is replaced by the next one typed into it.
  DataCell(6)->setText(QStringLiteral("FF"));
  TypeKeys(QStringLiteral("0a"));
  EXPECT_EQ(DataCell(5)->text(), QStringLiteral("0A"));
  EXPECT_EQ(Focused(), DataCell(6));
  TypeKeys(QStringLiteral("0b"));
  EXPECT_EQ(DataCell(6)->text(), QStringLiteral("0B"));
  EXPECT_EQ(Focused(), DataCell(7));
}

TEST_F(KeyboardPaths, DigitsTypedBeforeTheEndOrInOtherModesDoNotMoveOn) {
  ClickCell(3);
  Type(QStringLiteral("1"));
  Press(Qt::Key_Home);
  Type(QStringLiteral("2"));  // "21", the cursor after the first digit
  EXPECT_EQ(DataCell(3)->text(), QStringLiteral("21"));
  EXPECT_EQ(Focused(), DataCell(3));

  ClickCell(64);  // a number cell keeps its three digits
  Type(QStringLiteral("123"));
  EXPECT_EQ(DataCell(64)->text(), QStringLiteral("123"));
  EXPECT_EQ(Focused(), DataCell(64));

  AsciiMode();
  ClickCell(1);
  Type(QStringLiteral("a"));  // ASCII: one key is one cell, as before
  EXPECT_EQ(DataCell(1)->text(), QStringLiteral("a"));
  EXPECT_EQ(Focused(), DataCell(2));
}

TEST_F(KeyboardPaths, PastedByteListsFillConsecutiveCellsOfOneRow) {
  struct Case {
    const char* text;
    int cell;
    QStringList filled;  // cells from `cell` on
    int focus;
  };
  const Case cases[] = {
      {"03 31 32 33", 0, {"03", "31", "32", "33"}, 4},
      {"03313233", 0, {"03", "31", "32", "33"}, 4},
      {"0a 0b\n0c", 49, {"0A", "0B", "0C"}, 52},
      {"01 02", 62, {"01", "02"}, 66},  // the row's last cell, then the next row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    StartOver();
    Paste(c.cell, QString::fromLatin1(c.text));
    EXPECT_EQ(Texts(c.cell, c.cell + static_cast<int>(c.filled.size()) - 1), c.filled);
    EXPECT_EQ(Focused(), DataCell(c.focus));
    EXPECT_TRUE(session().KeyEditPending()) << "typed, not stored";
    EXPECT_TRUE(session().CellsEdited());
  }
  // Stored like typed cells.
  StartOver();
  Paste(0, QStringLiteral("03 31 32 33"));
  Store();
  EXPECT_EQ(Byte(0, qf40::field::kDataBytes + 0), 0x03);
  EXPECT_EQ(Byte(0, qf40::field::kDataBytes + 3), 0x33);
}

TEST_F(KeyboardPaths, TheCellMenusPasteFillsTheCellsToo) {
  QGuiApplication::clipboard()->setText(QStringLiteral("03 31 32 33"));
  ClickCell(0);
  QLineEdit* cell = DataCell(0);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(4, 4),
                              cell->mapToGlobal(QPoint(4, 4)));
  QApplication::sendEvent(cell, &menuEvent);
  QMenu* menu = nullptr;
  ASSERT_TRUE(EventuallyWithEvents([&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* shown = qobject_cast<QMenu*>(top); shown != nullptr && shown->isVisible()) {
        menu = shown;
      }
    }
    return menu != nullptr;
  }));
  QAction* paste = nullptr;
  for (QAction* item : menu->actions()) {
    if (item->objectName() == QStringLiteral("edit-paste") ||
        item->text().startsWith(QLineEdit::tr("&Paste"))) {
      paste = item;
    }
  }
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  menu->close();
  EXPECT_EQ(Texts(0, 3), (QStringList{"03", "31", "32", "33"}));
}

TEST_F(KeyboardPaths, BadOrOverlongPastesChangeNothing) {
  // What typing would refuse, a paste refuses the same way: silently, the cells as they were.
  for (const char* bad : {"03 3G", "033", "03,31", "hello"}) {
    SCOPED_TRACE(bad);
    StartOver();
    DataCell(1)->setText(QStringLiteral("7F"));
    Paste(1, QString::fromLatin1(bad));
    EXPECT_EQ(Texts(1, 3), (QStringList{"7F", "", ""}));
  }
  for (const auto& call : dialogs.calls()) EXPECT_NE(call.kind, ScriptedDialogs::Kind::Message);

  // More bytes than the row has cells left: said, and nothing pasted.
  StartOver();
  dialogs.Reset();
  dialogs.ExpectMessage();
  Paste(61, QStringLiteral("01 02 03 04"));  // 61..63 hold three
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("錯誤"));
  EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("4")));
  EXPECT_TRUE(dialogs.calls()[0].text.contains(QStringLiteral("3")));
  EXPECT_EQ(Texts(61, 63), (QStringList{"", "", ""}));
  EXPECT_EQ(DataCell(66)->text(), QString()) << "nothing spills into the next row";
}

TEST_F(KeyboardPaths, OneBytePasteIsTheCellsOwnAndAsciiModeKeepsItsKeys) {
  Paste(5, QStringLiteral("7f"));
  EXPECT_EQ(DataCell(5)->text(), QStringLiteral("7F"));
  EXPECT_EQ(Focused(), DataCell(6));

  // In ASCII mode every key writes its own name or character into one cell, Ctrl+V too.
  AsciiMode();
  Paste(1, QStringLiteral("03 31"));
  for (const QString& text : Texts(1, 4)) {
    EXPECT_NE(text, QStringLiteral("03"));
    EXPECT_NE(text, QStringLiteral("31"));
  }
}

// Chosen from the keyboard, the port pop-up opens under the settings menu; with the mouse, at
// the pointer as before.
TEST_F(KeyboardPaths, PortPopupOpensUnderItsMenuWhenChosenByKeyboard) {
  QMenuBar* bar = form().menuBar();
  auto* setup = Control<QMenu>(QStringLiteral("Setup1"));
  auto* popup = Control<QMenu>(QStringLiteral("PopupMenu2"));
  const QPoint underMenu = bar->mapToGlobal(bar->actionGeometry(setup->menuAction()).bottomLeft());

  const QPoint pointer = underMenu + QPoint(300, 200);
  QCursor::setPos(pointer);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(setup->menuAction()).center());
  ASSERT_TRUE(EventuallyWithEvents([&] { return setup->isVisible(); }));
  QTest::keyClick(setup, Qt::Key_Down);  // the first item, "&COM"
  QTest::keyClick(setup, Qt::Key_Return);
  ASSERT_TRUE(EventuallyWithEvents([&] { return popup->isVisible(); }));
  EXPECT_EQ(popup->pos(), underMenu);
  popup->hide();

  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(setup->menuAction()).center());
  ASSERT_TRUE(EventuallyWithEvents([&] { return setup->isVisible(); }));
  QTest::mouseClick(setup, Qt::LeftButton, {}, setup->actionGeometry(Item("COM1")).center());
  ASSERT_TRUE(EventuallyWithEvents([&] { return popup->isVisible(); }));
  EXPECT_EQ(popup->pos(), QCursor::pos());
  popup->hide();
}

TEST_F(KeyboardPaths, StepListDropsDownAtAReadableHeight) {
  QComboBox* steps = List(4);
  ASSERT_EQ(steps->count(), 256);
  // Whatever the desktop style prefers (some open a list as tall as the screen around the chosen
  // item), this list drops down under itself.
  QStyleOptionComboBox option;
  option.initFrom(steps);
  EXPECT_EQ(steps->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, steps), 0);
  steps->showPopup();
  QWidget* popup = steps->view()->window();
  ASSERT_TRUE(EventuallyWithEvents([&] { return popup->isVisible(); }));
  const int row = steps->view()->sizeHintForRow(0);
  EXPECT_LE(popup->height(), (steps->maxVisibleItems() + 2) * row);
  EXPECT_LE(popup->height(), steps->screen()->availableGeometry().height() / 2);
  steps->hidePopup();
}

}  // namespace
}  // namespace test
