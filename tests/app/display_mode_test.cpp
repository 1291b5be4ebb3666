// Switching between the hexadecimal and ASCII display modes: always an empty project.
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>

#include "app/PanelData.h"

namespace test {
namespace {

class DisplayModeTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    NewProject(2);
  }
  void StoreKey1() {
    DataCell(0)->setText(QStringLiteral("01"));
    DataCell(1)->setText(QStringLiteral("41"));
    Store();
  }
  void ExpectEmptyProject() {
    for (int slot = 0; slot < 64; ++slot) {
      const Record r = RecordOf(slot);
      for (std::size_t i = 0; i < r.size(); ++i) {
        ASSERT_EQ(r[i], i == 5 ? 1 : 0) << "slot " << slot << " byte " << i;
      }
    }
    for (int slot = 0; slot < 64; ++slot) EXPECT_TRUE(NameCell(slot)->text().isEmpty());
    for (int cell = 0; cell < 100; ++cell) EXPECT_TRUE(DataCell(cell)->text().isEmpty());
    EXPECT_EQ(form().windowTitle(), QStringLiteral("KVX QF40 Editor V3.63 - NU.qfe"));
    EXPECT_EQ(FileName(), QStringLiteral("NU.qfe"));
    EXPECT_FALSE(session().Changed());
    EXPECT_EQ(session().Document().ModeWord(), 0u);
  }
  QTemporaryDir folder;
};

TEST_F(DisplayModeTest, SwitchStartsAnEmptyProjectUnlessTheUserKeepsTheEdits) {
  struct Case {
    const char* item;
    bool storeFirst;
    std::optional<Answer> answer;
    bool saveChosen;
    int mode;  // -1: the switch stopped and the edits stay
  };
  const Case cases[] = {
      {"ASCII1", true, Answer::No, false, 1},       // unsaved, No
      {"N161", true, Answer::Yes, true, 0},         // unsaved, Yes: saved first
      {"ASCII1", true, Answer::Yes, false, -1},     // unsaved, Yes, save dialog cancelled
      {"ASCII1", true, Answer::Cancel, false, -1},  // unsaved, Cancel
      {"ASCII1", false, std::nullopt, false, 1},    // nothing unsaved: nothing asked
      {"N161", false, std::nullopt, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    ClickName(0);
    if (c.storeFirst) StoreKey1();
    const int currentKey = session().CurrentKey();
    const int keyCount = form().KeyCount();
    const QString path = folder.filePath(QStringLiteral("mode.qfe"));
    QFile::remove(path);
    const int modeBefore = ShownMode();
    if (c.answer) dialogs.AnswerChoice(*c.answer);
    if (c.answer == Answer::Yes)
      dialogs.ChooseSave(c.saveChosen ? std::optional(path) : std::nullopt);

    Trigger(c.item);

    if (c.answer) {
      ASSERT_FALSE(dialogs.calls().empty());
      EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("訊息"));
      EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("是否儲存變更?"));
    } else {
      EXPECT_TRUE(dialogs.calls().empty());
    }
    EXPECT_EQ(QFile::exists(path), c.saveChosen);
    if (c.mode < 0) {
      EXPECT_TRUE(session().Changed());
      EXPECT_EQ(Byte(0, 0), 1) << "the stored key stays";
      EXPECT_EQ(ShownMode(), modeBefore);
      dialogs.Reset();
      dialogs.AnswerChoice(Answer::No);
      NewProject(2);
      dialogs.Reset();
      continue;
    }
    ExpectEmptyProject();
    EXPECT_EQ(ShownMode(), c.mode);
    EXPECT_EQ(Item("N161")->isChecked(), c.mode == 0);
    EXPECT_EQ(Item("ASCII1")->isChecked(), c.mode == 1);
    EXPECT_EQ(session().CurrentKey(), currentKey);
    EXPECT_EQ(form().KeyCount(), keyCount);
    EXPECT_FALSE(Control<QFrame>(QStringLiteral("CoverPanel"))->isVisible());
    dialogs.Reset();
    NewProject(2);
  }
}

// A checkable item ticks itself when chosen; a switch stopped by the question must not leave both
// modes ticked.
TEST_F(DisplayModeTest, AStoppedSwitchLeavesTheTickOnTheModeInHand) {
  ClickName(0);
  StoreKey1();
  dialogs.AnswerChoice(Answer::Cancel);
  Trigger("ASCII1");
  ASSERT_EQ(ShownMode(), 0);
  EXPECT_TRUE(Item("N161")->isChecked());
  EXPECT_FALSE(Item("ASCII1")->isChecked());
}

TEST_F(DisplayModeTest, SwitchKeepsCellsEdited) {
  ClickCell(2);
  Type(QStringLiteral("1"));
  ASSERT_TRUE(session().CellsEdited());
  dialogs.AnswerChoice(app::Dialogs::Answer::No);  // the typed cell is dropped
  Trigger("ASCII1");
  EXPECT_TRUE(session().CellsEdited());
}

TEST_F(DisplayModeTest, WhatCellsAcceptFollowsTheMode) {
  struct Case {
    const char* item;
    int cell;
    const char* typed;
    const char* shown;
  };
  const Case cases[] = {
      {"ASCII1", 60, "b", "b"},        // ASCII: case as typed
      {"N161", 5, "ab", "AB"},         // hexadecimal: upper case
      {"N161", 5, "HELLO", "E"},       // hex digits only
      {"N161", 5, "7f3", "7F"},        // two at most
      {"N161", 66, "0g1", "01"},       // a count cell too
      {"N161", 83, "ab12345", "123"},  // number cells: three digits
      {"N161", 84, "9x", "9"},        {"ASCII1", 83, "ab", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " cell " + std::to_string(c.cell));
    // The cells typed in the case before are dropped, not stored.
    if (session().KeyEditPending()) dialogs.AnswerChoice(app::Dialogs::Answer::No);
    Trigger(c.item);
    NewProject(2);
    DataCell(c.cell)->setFocus();
    DataCell(c.cell)->clear();
    if (std::string_view(c.item) == "ASCII1" && qf40::IsHexCell(c.cell)) {
      Type(QString::fromLatin1(c.typed));  // one key; the focus moves on
    } else {
      QTest::keyClicks(DataCell(c.cell), QString::fromLatin1(c.typed));
    }
    EXPECT_EQ(DataCell(c.cell)->text(), QString::fromLatin1(c.shown));
  }
}

}  // namespace
}  // namespace test
