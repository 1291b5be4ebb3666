// Selecting keys by their name cells: prepare, discard, colours, marker, the right-button menu.
#include "app/PanelData.h"

namespace test {
namespace {

const QColor kAqua(0, 255, 255);

class SelectKeyTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    NewProject(2);  // M305 2 x 3: six keys
  }
  QColor CellColour(int slot) { return NameCell(slot)->palette().color(QPalette::Base); }
  QPoint MarkerPlace() { return Control<QLabel>(QStringLiteral("SelectionMarker"))->pos(); }
  void StoreCurrentKey() { Store(); }
};

TEST_F(SelectKeyTest, NewProjectSelectsAndPreparesKeyOne) {
  EXPECT_EQ(session().CurrentKey(), 0);
  EXPECT_EQ(RecordOf(0), PreparedRecord());
  EXPECT_EQ(Edit(98)->text(), QStringLiteral("05"));
  EXPECT_EQ(Control<QLabel>(QStringLiteral("Label7"))->text(), QStringLiteral("1"));
}

TEST_F(SelectKeyTest, LeftPressPreparesAndLeavingDiscards) {
  struct Step {
    int click;
    int current;
    std::vector<int> zeroed;    // records all zero after the click
    std::vector<int> prepared;  // records freshly prepared after the click
  };
  const Step steps[] = {
      {2, 2, {0}, {2}},     // leaving unused key 1 zeroes it; key 3 is prepared
      {2, 2, {0}, {2}},     // clicking the current key again does not discard it
      {0, 0, {2}, {0}},     // back to key 1: prepared afresh, key 3 discarded
      {20, 20, {0}, {20}},  // a link-area key behaves alike
  };
  const Record zero{};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.click);
    ClickName(step.click);
    EXPECT_EQ(session().CurrentKey(), step.current);
    for (int slot : step.zeroed) EXPECT_EQ(RecordOf(slot), zero) << "slot " << slot;
    for (int slot : step.prepared) EXPECT_EQ(RecordOf(slot), PreparedRecord()) << "slot " << slot;
    EXPECT_EQ(form().FocusedCell(), 0);
    EXPECT_EQ(Focused(), DataCell(0));
  }
}

TEST_F(SelectKeyTest, StoredKeyIsNeitherDiscardedNorPrepared) {
  DataCell(0)->setText(QStringLiteral("01"));
  DataCell(1)->setText(QStringLiteral("7E"));
  StoreCurrentKey();
  const Record stored = RecordOf(0);
  ClickName(1);
  EXPECT_EQ(RecordOf(0), stored);
  ClickName(0);
  EXPECT_EQ(RecordOf(0), stored);
  EXPECT_EQ(DataCell(1)->text(), QStringLiteral("7E"));
  EXPECT_EQ(NameCell(0)->text(), QStringLiteral("OK"));
}

TEST_F(SelectKeyTest, RightPressSelectsWithoutPreparingAndOpensThePopup) {
  struct Case {
    bool storeFirst;
    bool itemsEnabled;
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.storeFirst);
    ClickName(4);
    if (c.storeFirst) StoreCurrentKey();
    ClickName(3);  // leave key 5 (discarded unless stored)
    const Record before = RecordOf(4);
    ClickName(4, Qt::RightButton);
    EXPECT_EQ(session().CurrentKey(), 4);
    EXPECT_EQ(RecordOf(4), before) << "a right press never prepares";
    QMenu* popup = KeyPopup();
    EXPECT_TRUE(popup->isVisible());
    for (const char* item : {"N4", "N12"}) EXPECT_EQ(Item(item)->isEnabled(), c.itemsEnabled);
    EXPECT_TRUE(Item("N15")->isEnabled());
    EXPECT_TRUE(Item("N16")->isEnabled());
    popup->hide();
  }
}

TEST_F(SelectKeyTest, CellColoursFollowLayoutAndSelection) {
  ClickName(4);
  for (int slot = 0; slot < 64; ++slot) {
    QColor expected = form().palette().color(QPalette::Window);
    if (slot < 6) expected = kSkyBlue;
    if (slot >= 6 && slot < 12) expected = form().palette().color(QPalette::Base);
    if (slot == 4) expected = kAqua;
    EXPECT_EQ(CellColour(slot), expected) << "slot " << slot;
  }
}

TEST_F(SelectKeyTest, MarkerSitsOnTheKeyOrOutOfView) {
  struct Case {
    int slot;
    QPoint place;
  };
  const Case cases[] = {
      {0, {503 + KeyX(2, 0), 78 + KeyY(2, 0)}},
      {5, {503 + KeyX(2, 5), 78 + KeyY(2, 5)}},
      {6, {1503, 1078}},   // key 7 is beyond the six keys of the layout
      {12, {1503, 1078}},  // link-area keys have no place on the picture
  };
  for (const Case& c : cases) {
    ClickName(c.slot);
    EXPECT_EQ(MarkerPlace(), c.place) << "slot " << c.slot;
  }
  EXPECT_EQ(Control<QLabel>(QStringLiteral("SelectionMarker"))->size(), QSize(42, 32));
}

TEST_F(SelectKeyTest, SelectingEndsARenameWithoutWritingIt) {
  StoreCurrentKey();
  RightClickAndChoose(0, "N12");
  ASSERT_FALSE(NameCell(0)->isReadOnly());
  Type(QStringLiteral("Door"));
  ClickName(1);
  EXPECT_TRUE(NameCell(0)->isReadOnly());
  EXPECT_EQ(NameCell(0)->text(), QStringLiteral("OK"));
  EXPECT_EQ(Byte(0, 114), 'O');
}

}  // namespace
}  // namespace test
