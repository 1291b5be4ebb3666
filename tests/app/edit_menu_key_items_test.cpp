// The key items of "編輯" and of the key pop-up: what they offer for the key shown, and that a
// shortcut of an item left enabled from an earlier key changes nothing of a key not in use.
#include <QMenu>

#include "app/EditorFixture.h"
#include "app/EventsWaiting.h"

namespace test {
namespace {

class EditMenuKeyItems : public EditorTest {
 protected:
  // Key 1 of a 3 x 4 project holds data, key 2 is not in use.
  void KeyOneInUse() {
    NewProject(5);
    ClickCell(0);
    QTest::keyClicks(Focused(), QStringLiteral("0141"));
    Store();
    ASSERT_FALSE(session().KeyEditPending());
  }
  void OpenEditMenu() { emit Control<QMenu>(QStringLiteral("EditMenu"))->aboutToShow(); }
};

struct Offered {
  bool rename;
  bool copy;
  bool paste;
  bool clear;
};

TEST_F(EditMenuKeyItems, EditItemsOfferWhatTheKeyShownAllows) {
  struct Case {
    const char* name;
    int key;  // -1: before any layout
    Offered offered;
  };
  const Case cases[] = {
      {"no layout, no key", -1, {false, false, false, false}},
      {"a key in use", 0, {true, true, true, true}},
      {"a key not in use: nothing to rename or clear", 1, {false, true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.key >= 0) {
      if (session().CurrentKey() < 0) KeyOneInUse();
      ClickName(c.key);
    }
    OpenEditMenu();
    EXPECT_EQ(Item("RenameKeyItem")->isEnabled(), c.offered.rename);
    EXPECT_EQ(Item("CopyKeyItem")->isEnabled(), c.offered.copy);
    EXPECT_EQ(Item("PasteKeyItem")->isEnabled(), c.offered.paste);
    EXPECT_EQ(Item("ClearKeyItem")->isEnabled(), c.offered.clear);
  }
}

// The service view, where the key pop-up shows "改變鮑率" (a hidden item counts as disabled).
class KeyPopupOfServiceView : public EditMenuKeyItems {
 protected:
  KeyPopupOfServiceView() { windowView = EditorWindow::View::Service; }
};

// The technician's "改變鮑率" follows the same rule as "清除資料" and "改變名稱".
TEST_F(KeyPopupOfServiceView, OffersChangesOfAKeyOnlyWhenItIsInUse) {
  KeyOneInUse();
  for (const bool inUse : {true, false}) {
    SCOPED_TRACE(inUse ? "key in use" : "key not in use");
    ClickName(inUse ? 0 : 1, Qt::RightButton);
    ASSERT_TRUE(KeyPopup()->isVisible());
    for (const char* item : {"N4", "N8", "N12"}) EXPECT_EQ(Item(item)->isEnabled(), inUse) << item;
    for (const char* item : {"N15", "N16"}) EXPECT_TRUE(Item(item)->isEnabled()) << item;
    KeyPopup()->hide();
  }
}

// The items are set as the menu opens; F2 or a trigger afterwards on another key is checked again.
TEST_F(EditMenuKeyItems, StaleItemsLeaveAKeyNotInUseAlone) {
  KeyOneInUse();
  OpenEditMenu();
  ASSERT_TRUE(Item("RenameKeyItem")->isEnabled());
  ASSERT_TRUE(Item("ClearKeyItem")->isEnabled());
  ClickName(1);
  const Record before = RecordOf(1);
  const QString undoText = Item("UndoItem")->text();

  Press(Qt::Key_F2);
  EXPECT_TRUE(NameCell(1)->isReadOnly()) << "no rename of a key not in use";
  Trigger("ClearKeyItem");  // no question: there is nothing to clear
  EXPECT_EQ(RecordOf(1), before);
  EXPECT_EQ(Item("UndoItem")->text(), undoText);

  Trigger("CopyKeyItem");  // copy and paste need only a key shown
  ClickName(0);
  dialogs.AnswerQuestion(true);  // key 1 holds data: overwrite it
  Trigger("PasteKeyItem");
  EXPECT_EQ(Item("UndoItem")->text(), QStringLiteral("復原 貼上按鍵 1"));
}

}  // namespace
}  // namespace test
