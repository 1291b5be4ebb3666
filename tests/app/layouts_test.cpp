// New projects per layout, conversions, and picking keys on the keypad picture.
#include <QFrame>

#include "app/PanelData.h"

namespace test {
namespace {

// Adds lookups for the per-layout keypad pictures and the selection marker, and clicks in picture
// coordinates.
class LayoutTest : public EditorTest {
 protected:
  QLabel* Picture(int layout) {
    return Control<QLabel>(QStringLiteral("KeypadPicture%1").arg(layout));
  }
  QLabel* Marker() { return Control<QLabel>(QStringLiteral("SelectionMarker")); }
  void ClickPicture(int layout, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(Picture(layout), button, {}, at);
  }
};

TEST_F(LayoutTest, NewProjectForEveryLayout) {
  // Layouts are numbered 0 to 13, and kLayoutRows is indexed by that number for the expected key
  // count, marker size, offsets and model.
  for (int layout = 0; layout < 14; ++layout) {
    SCOPED_TRACE(layout);
    const LayoutRow& row = kLayoutRows[layout];
    NewProject(layout);

    EXPECT_EQ(form().KeyCount(), row.keyCount);
    // Slot 63 holds the layout header, not a key.
    EXPECT_EQ(RecordOf(63), HeaderOf(layout));
    EXPECT_EQ(session().CurrentKey(), 0);
    EXPECT_EQ(RecordOf(0), PreparedRecord());
    // Every other key slot, 1 to 62, is all zero except byte 5, which is 1.
    for (int other = 1; other < 63; ++other) {
      Record cleared{};
      cleared[5] = 1;
      ASSERT_EQ(RecordOf(other), cleared) << "slot " << other;
    }
    for (int picture = 0; picture < 14; ++picture) {
      EXPECT_EQ(Picture(picture)->isVisible(), picture == layout) << picture;
    }
    // The M705 pictures share one placement and the other layouts share another, taller one.
    const QRect expectedPicture = row.m705 ? QRect(450, 35, 219, 220) : QRect(460, 0, 193, 289);
    EXPECT_EQ(Picture(layout)->geometry(), expectedPicture);
    EXPECT_EQ(Marker()->size(), QSize(row.width, row.height));
    // The marker sits at the fixed origin 503,78 plus the layout's first-key offset x0,y0.
    EXPECT_EQ(Marker()->pos(), QPoint(503 + row.x0, 78 + row.y0));
    for (int key = 0; key < 12; ++key) {
      // Only the layout's first keyCount name cells are sky blue; the rest keep the palette's Base
      // colour.
      const QColor expected =
          key < row.keyCount ? kSkyBlue : form().palette().color(QPalette::Base);
      EXPECT_EQ(form().KeyCellColours()[key], expected) << key;
      EXPECT_EQ(form().KeyPositions().x[key], KeyX(layout, key));
      EXPECT_EQ(form().KeyPositions().y[key], KeyY(layout, key));
    }
    EXPECT_EQ(Focused(), DataCell(0)) << "typing goes into key 1's TX byte count";
    EXPECT_EQ(form().FocusedCell(), 0);
    EXPECT_FALSE(session().Changed());
    EXPECT_FALSE(Control<QFrame>(QStringLiteral("CoverPanel"))->isVisible());
    EXPECT_TRUE(Item("N3")->isEnabled());
    EXPECT_EQ(form().windowTitle(), QStringLiteral("KVX QF40 Editor V3.63 - NU.qfe"));
  }
}

TEST_F(LayoutTest, NewProjectWithUnsavedChangesOffersTheSaveDialog) {
  NewProject(5);
  DataCell(0)->setText(QStringLiteral("01"));
  Store();
  // Yes, then a cancelled save dialog: the edits stay.
  const Record header = RecordOf(63);
  // Queued answers are used in order: Yes to the save question, then a cancelled save dialog that
  // aborts the new project.
  dialogs.AnswerChoice(app::Dialogs::Answer::Yes);
  dialogs.ChooseSave(std::nullopt);
  NewProject(0);
  ASSERT_EQ(dialogs.calls().size(), 2u);
  EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("是否儲存變更?"));
  EXPECT_EQ(dialogs.calls()[1].kind, ScriptedDialogs::Kind::Save);
  EXPECT_EQ(dialogs.calls()[1].initial, QStringLiteral("NU.qfe"));
  // Byte 0 of slot 0 is the stored count 01 typed into cell 0.
  EXPECT_EQ(Byte(0, 0), 1) << "the stored key is still there";
  EXPECT_TRUE(session().Changed());
  EXPECT_EQ(RecordOf(63), header);

  // No: the new project replaces the edits.
  dialogs.AnswerChoice(app::Dialogs::Answer::No);
  NewProject(0);
  EXPECT_EQ(Byte(0, 0), 0);
  EXPECT_FALSE(session().Changed());
  EXPECT_EQ(RecordOf(63), HeaderOf(0));
}

TEST_F(LayoutTest, ConvertKeepsTheKeys) {
  NewProject(5);
  // Stores three keys, each with count 01 and the single byte text "10", "12" or "21" (slot + 10).
  for (int slot : {0, 2, 11}) {
    ClickName(slot);
    DataCell(0)->setText(QStringLiteral("01"));
    DataCell(1)->setText(QString::number(slot + 10));
    Store();
  }
  const qf40::KeyTable before = session().Table();
  // Clears the recorded dialog calls, so Convert starts from an empty log.
  dialogs.Reset();

  Convert(0);  // M305 1 x 2
  // All 63 key records stay byte-identical; only header slot 63 changes with a conversion.
  for (int slot = 0; slot < 63; ++slot) {
    EXPECT_TRUE(std::ranges::equal(session().Table().record(slot), before.record(slot))) << slot;
  }
  EXPECT_EQ(RecordOf(63), HeaderOf(0));
  EXPECT_EQ(form().KeyCount(), 2);
  EXPECT_TRUE(session().Changed());
  EXPECT_EQ(session().CurrentKey(), 0);
  // With two keys, name cells 3 to 12 drop back to the Base colour.
  for (int key = 2; key < 12; ++key) {
    EXPECT_EQ(NameCell(key)->palette().color(QPalette::Base),
              form().palette().color(QPalette::Base))
        << key;
  }
  // Slot 2 is outside the new layout, yet its stored name is kept.
  EXPECT_EQ(NameCell(2)->text(), QStringLiteral("OK"));

  // Only keys 1 and 2 are on the picture now.
  ClickPicture(0, KeyBoxInPicture(0, 1).center());
  EXPECT_EQ(session().CurrentKey(), 1);
  // This point was key 12 on the 3 x 4 picture; layout 0 has no key there, so the current key
  // stays at 1.
  ClickPicture(0, QPoint(146, 215));  // inside key 12 of the 3 x 4 picture
  EXPECT_EQ(session().CurrentKey(), 1);
}

// The convert menu shows which layout the project has now; the fixed window offers no maximize.
TEST_F(LayoutTest, TheConvertMenuTicksTheLayoutInHandAndTheWindowHasNoMaximize) {
  // Opening and hiding the menu runs the same tick update that a user's opening would, then
  // collects every ticked layout.
  auto ticked = [this] {
    QMenu* convert = Control<QMenu>(QStringLiteral("Convert1"));
    convert->popup(QPoint(0, 0));  // works the ticks out as a user's opening does
    convert->hide();
    std::vector<int> layouts;
    for (int layout = 0; layout < 14; ++layout) {
      if (Item(kConvertItem[layout])->isChecked()) layouts.push_back(layout);
    }
    return layouts;
  };
  EXPECT_EQ(ticked(), std::vector<int>{}) << "no layout in hand yet";
  NewProject(5);
  EXPECT_EQ(ticked(), std::vector<int>{5});
  Convert(9);
  EXPECT_EQ(ticked(), std::vector<int>{9});
  // Undoing the conversion puts the tick back on layout 5.
  Trigger("UndoItem");
  EXPECT_EQ(ticked(), std::vector<int>{5});

  const Qt::WindowFlags flags = form().windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "the frame's buttons are our own";
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  // Equal minimum and maximum sizes fix the window's size.
  EXPECT_EQ(form().minimumSize(), form().maximumSize()) << "the window manager sees a fixed size";
}

TEST_F(LayoutTest, PictureClicksHitKeyBoxesEdgesIncluded) {
  struct Case {
    int layout;
    QPoint at;  // picture coordinates
    int key;    // -1 for no key
  };
  const QRect key1Of2 = KeyBoxInPicture(2, 0);
  const QRect key6Of2 = KeyBoxInPicture(2, 5);
  const QRect key1Of9 = KeyBoxInPicture(9, 0);
  // Key boxes include their right and bottom edges. In layout 5, column 77 is shared by keys 1 and
  // 5 and goes to key 1, while column 78 belongs to key 5 only.
  const Case cases[] = {
      {2, key1Of2.topLeft(), 0},
      {2, key1Of2.bottomRight(), 0},  // right and bottom edges belong to the key
      {2, key1Of2.topLeft() - QPoint(1, 0), -1},
      {2, key6Of2.center(), 5},
      {2, QPoint(5, 5), -1},
      {5, QPoint(42 + 35, 77 + 10), 0},  // keys 1 and 5 touch: the lower number wins
      {5, QPoint(42 + 36, 77 + 10), 4},
      {9, key1Of9.center(), 0},
      {9, KeyBoxInPicture(9, 3).bottomRight(), 3},
      {9, KeyBoxInPicture(9, 3).bottomRight() + QPoint(1, 1), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layout) + " at " + std::to_string(c.at.x()) + "," +
                 std::to_string(c.at.y()));
    NewProject(c.layout);
    // Slot 7 serves as a sentinel: a miss leaves it current, and a hit replaces it.
    ClickName(7);  // a key that no click on the picture reaches
    ClickPicture(c.layout, c.at);
    EXPECT_EQ(session().CurrentKey(), c.key >= 0 ? c.key : 7);
    if (c.key >= 0) {
      // A hit moves the marker to the hit key's box, using the same origin as for the first key.
      EXPECT_EQ(Marker()->pos(), QPoint(503 + KeyX(c.layout, c.key), 78 + KeyY(c.layout, c.key)));
      EXPECT_EQ(Focused(), DataCell(0));
    }
  }
}

TEST_F(LayoutTest, RightClickOnThePictureOpensTheKeyPopup) {
  NewProject(2);
  // A right click on the centre of key 4 selects it and opens the key pop-up.
  ClickPicture(2, KeyBoxInPicture(2, 3).center(), Qt::RightButton);
  EXPECT_EQ(session().CurrentKey(), 3);
  EXPECT_TRUE(KeyPopup()->isVisible());
  EXPECT_EQ(Byte(3, 2), 0) << "a right press does not prepare";
  KeyPopup()->hide();
}

// The cover hides every picture at start, so none is drawn before its layout is first shown; a
// picture drawn once is kept, not drawn again.
TEST_F(LayoutTest, AKeypadPictureIsDrawnWhenItsLayoutIsFirstShownAndKept) {
  // No picture has a pixmap until its layout is first shown.
  for (int layout = 0; layout < 14; ++layout) {
    EXPECT_TRUE(Picture(layout)->pixmap().isNull()) << layout;
  }
  NewProject(2);
  ASSERT_FALSE(Picture(2)->pixmap().isNull());
  // The cache key identifies the pixmap, so the same key later shows that the picture was not
  // drawn again.
  const qint64 drawn = Picture(2)->pixmap().cacheKey();
  NewProject(9);
  EXPECT_FALSE(Picture(9)->pixmap().isNull());
  NewProject(2);
  EXPECT_EQ(Picture(2)->pixmap().cacheKey(), drawn);
  // Layouts that were never shown still have no pixmap.
  for (int layout : {0, 1, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13}) {
    EXPECT_TRUE(Picture(layout)->pixmap().isNull()) << layout;
  }
}

TEST_F(LayoutTest, NoKeyIsHitBeforeALayoutIsApplied) {
  ASSERT_EQ(form().KeyCount(), 0);
  // Calls the press handler directly for both panel models; with no layout applied neither press
  // hits a key, so the current key stays -1.
  form().KeypadPicturePressed(qf40::PanelModel::M305, Qt::LeftButton, Qt::NoModifier, 45, 80);
  form().KeypadPicturePressed(qf40::PanelModel::M705, Qt::LeftButton, Qt::NoModifier, 60, 60);
  EXPECT_EQ(session().CurrentKey(), -1);
}

}  // namespace
}  // namespace test
