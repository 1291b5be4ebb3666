// Start-up: state, table, title, cover, lists, menus, control places, the hidden account dialog.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <functional>
#include <utility>

#include "app/EditorFixture.h"
#include "app/EventsWaiting.h"
#include "app/artwork/Artwork.h"
#include "app/dialogs/AccountDialog.h"

namespace test {
namespace {

using StartupTest = EditorTest;

// Before any project no key is selected (−1), the session is unchanged, the mode word is 0 and the
// default file name shows in the title. The select tests show key 0 as current only after a new
// project.
TEST_F(StartupTest, StateTitleAndTable) {
  EXPECT_EQ(form().windowTitle(), QStringLiteral("KVX QF40 Editor V3.63 - NU.qfe"));
  EXPECT_EQ(session().CurrentKey(), -1);
  EXPECT_EQ(form().FocusedCell(), 0);
  EXPECT_EQ(ShownMode(), 0);
  EXPECT_FALSE(session().Changed());
  EXPECT_FALSE(session().CellsEdited());
  EXPECT_EQ(FileName(), QStringLiteral("NU.qfe"));
  EXPECT_EQ(session().Document().ModeWord(), 0u);
  EXPECT_FALSE(session().Document().AdvancedOpen());
  EXPECT_TRUE(session().Document().LoadedOk());
  EXPECT_TRUE(session().Document().SignatureOk());
  EXPECT_EQ(form().KeyCount(), 0);
  // With no layout yet (KeyCount 0), all key cells share one colour.
  for (const QColor& colour : form().KeyCellColours()) EXPECT_EQ(colour, QColor(166, 202, 240));
  // ASSERT stops at the first nonzero clipboard byte rather than reporting every one.
  for (std::uint8_t byte : session().Clipboard()) ASSERT_EQ(byte, 0);

  // Bytes 2..108 of every record 0xFF, everything else 0.
  for (int slot = 0; slot < 64; ++slot) {
    const Record record = RecordOf(slot);
    for (std::size_t offset = 0; offset < record.size(); ++offset) {
      // Both bounds are inclusive: offsets 1 and 109 are 0, offsets 2 and 108 are 0xFF.
      const std::uint8_t expected = offset >= 2 && offset <= 108 ? 0xFF : 0x00;
      // ASSERT ends the test at the first wrong byte, so a damaged table gives one failure rather
      // than thousands.
      ASSERT_EQ(record[offset], expected) << "slot " << slot << " byte " << offset;
    }
  }
}

TEST_F(StartupTest, CoverHidesTheClientArea) {
  auto* cover = Control<QFrame>(QStringLiteral("CoverPanel"));
  // Before any project the cover fills exactly the 678 × 553 client, and the window is fixed to
  // that client plus menu bar and status bar.
  EXPECT_TRUE(cover->isVisible());
  EXPECT_EQ(cover->geometry(), QRect(0, 0, 678, 553));
  EXPECT_TRUE(Control<QLabel>(QStringLiteral("Label64"))->text().isEmpty());
  EXPECT_EQ(form().centralWidget()->size(), QSize(678, 553));
  EXPECT_EQ(form().size(),
            QSize(678, 553 + form().menuBar()->height() + form().statusBar()->height()));
  EXPECT_EQ(form().minimumSize(), form().maximumSize()) << "the window must not resize";
}

// The start-up picture is drawn at build time for the usual sizes: it must be what the painter
// draws now, at the size of the client area.
TEST_F(StartupTest, CoverShowsThePaintersPictureAtTheClientSize) {
  // grab() renders the widget at its current size, so a picture of another size fails the size
  // assertion before any pixel comparison.
  const QImage shown = Control<QWidget>(QStringLiteral("CoverPicture"))->grab().toImage();
  const QImage drawn = artwork::CoverPicture(QSize(678, 553)).toImage();
  ASSERT_EQ(shown.size(), QSize(678, 553));
  EXPECT_TRUE(shown.convertToFormat(QImage::Format_ARGB32) ==
              drawn.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(StartupTest, ListsHoldTheirStartSelections) {
  // An index of −1 means no item is selected, and the list then shows its placeholder. So list 5
  // shows "無 (None)" though it has three items, and list 4, with 256 items, shows an empty
  // placeholder.
  struct Case {
    int list;
    int items;
    int index;
    const char* shown;
  };
  const Case cases[] = {
      {8, 9, 5, "9600"}, {5, 3, -1, "無 (None)"}, {6, 2, 0, "8 bits"}, {7, 2, 1, "1 bit"},
      {2, 9, 0, "無"},   {3, 58, 1, "一次碼"},    {4, 256, -1, ""},    {1, 9, 5, "9600"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    QComboBox* list = List(c.list);
    EXPECT_EQ(list->count(), c.items);
    EXPECT_EQ(list->currentIndex(), c.index);
    const QString shown = list->currentIndex() >= 0 ? list->currentText() : list->placeholderText();
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
  }
  // Spot checks the send-mode list's first, twenty-third and last (58th) item texts, and one item
  // each of lists 5 and 2.
  EXPECT_EQ(List(3)->itemText(0), QStringLiteral("DBCLICK"));
  EXPECT_EQ(List(3)->itemText(22), QStringLiteral("125ms連續碼"));
  EXPECT_EQ(List(3)->itemText(57), QStringLiteral("1000ms連續碼"));
  EXPECT_EQ(List(5)->itemText(2), QStringLiteral("偶數 (Even)"));
  EXPECT_EQ(List(2)->itemText(6), QStringLiteral("一 OFF 二 ON"));
}

TEST_F(StartupTest, MenusCarryTheirRunTimeCaptionsAndStates) {
  // The enabled state is compared only for visible items. Hidden ones (N9, N10Item, N11, N8) are
  // checked for caption and visibility alone.
  struct Case {
    const char* item;
    const char* caption;
    bool visible;
    bool enabled;
  };
  const Case cases[] = {
      {"File1Item", "檔案(&F)", true, true},
      {"New1Item", "開新檔案(&N)", true, true},
      {"N6", "開啟舊檔(&O)", true, true},
      {"N7", "儲存檔案(&S)", true, false},  // no layout yet: nothing to save
      {"Setup1Item", "設定(&S)", true, true},
      {"COM1", "&COM", true, true},
      {"Convert1Item", "轉換為...(&T)", true, true},
      {"N3", "載入(&L)", true, false},
      {"N9", "Test", false, true},
      {"N10Item", "模式", false, true},
      {"N161", "16?制", true, true},
      {"ASCII1", "ASCII", true, true},
      {"N11", "??", false, true},
      {"V1", "版本(&V)", true, true},
      {"N4", "清除資料", true, true},
      {"N8", "改變鮑率", false, true},
      {"N12", "改變名稱", true, true},
      {"N15", "複製", true, true},
      {"N16", "貼上", true, true},
      {"N14", "Close", true, true},
      {"N2x31", "2 x 3 按鍵", true, true},
      {"N3x43", "3 x 4 按鍵", true, true},
      {"N3x44", "3 x 4 按鍵", true, true},
      {"N1x14", "1 x 1 按鍵", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    QAction* item = Item(c.item);
    // ASSERT stops the case at a missing item before it is dereferenced.
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(item->isVisible(), c.visible);
    if (c.visible) {
      EXPECT_EQ(item->isEnabled(), c.enabled);
    }
  }
  // At start, the hexadecimal item and COM1 are checked, while every other port item and N14 are
  // not.
  EXPECT_TRUE(Item("N161")->isChecked());
  EXPECT_FALSE(Item("ASCII1")->isChecked());
  EXPECT_TRUE(Item("COM11")->isChecked());
  for (const char* other : {"COM21", "COM31", "COM41", "COM51", "COM61", "COM71", "COM81", "N14"}) {
    EXPECT_FALSE(Item(other)->isChecked()) << other;
  }
}

TEST_F(StartupTest, VisibleControlsSitAtTheirPlaces) {
  // Full rectangles are given for fixed-size controls. The placed list below checks positions
  // only, plus a width of 89 for lists 8, 5, 6 and 7.
  struct Case {
    const char* name;
    QRect geometry;
  };
  const Case cases[] = {
      {"Edit1", {20, 32, 57, 21}},     {"Edit4", {20, 104, 57, 21}},
      {"Edit5", {108, 32, 57, 21}},    {"Edit12", {196, 104, 57, 21}},
      {"Edit13", {20, 168, 57, 21}},   {"Edit32", {372, 240, 57, 21}},
      {"Edit33", {20, 320, 29, 21}},   {"Edit34", {76, 320, 29, 21}},
      {"Edit48", {524, 320, 29, 21}},  {"Edit49", {76, 344, 29, 21}},
      {"Edit78", {524, 368, 29, 21}},  {"Edit81", {20, 440, 29, 21}},
      {"Edit82", {76, 440, 29, 21}},   {"Edit96", {524, 440, 29, 21}},
      {"Edit102", {20, 464, 29, 21}},  {"Edit103", {76, 464, 29, 21}},
      {"Edit117", {524, 464, 29, 21}}, {"Edit100", {564, 440, 57, 21}},
      {"Edit150", {564, 464, 57, 21}}, {"Button1", {492, 516, 65, 25}},
      {"Button2", {564, 516, 65, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Control<QWidget>(QString::fromLatin1(c.name))->geometry(), c.geometry);
  }
  const std::array<std::pair<const char*, QPoint>, 9> placed = {{
      {"ComboBox8", {324, 32}},
      {"ComboBox5", {324, 56}},
      {"ComboBox6", {324, 80}},
      {"ComboBox7", {324, 104}},
      {"ComboBox2", {564, 320}},
      {"CheckBox1", {20, 400}},
      {"Edit151", {48, 516}},
      {"Edit152", {144, 516}},
      {"Edit161", {292, 516}},
  }};
  for (const auto& [name, at] : placed) EXPECT_EQ(Control<QWidget>(name)->pos(), at) << name;
  for (int number : {8, 5, 6, 7}) EXPECT_EQ(List(number)->width(), 89);
  EXPECT_EQ(Control<QWidget>(QStringLiteral("Edit154"))->pos(), QPoint(388, 516));
  EXPECT_EQ(Box(1)->text(), QStringLiteral("RX / UP"));
  EXPECT_EQ(Button(1)->text(), QStringLiteral("儲存"));
  EXPECT_EQ(Button(2)->text(), QStringLiteral("清除"));
}

TEST_F(StartupTest, HiddenControlsLieBelowTheClientArea) {
  // Each of these lies at y 560 or lower, below the 553-pixel client, so the shipped view never
  // shows them.
  QStringList hidden = {"Edit79",    "Edit80",    "Edit99",    "Edit101",   "Edit153",
                        "Edit155",   "Edit156",   "Edit157",   "Edit159",   "Edit160",
                        "Edit162",   "Edit166",   "Edit183",   "Edit184",   "Edit185",
                        "Edit98",    "Edit118",   "ComboBox1", "ComboBox3", "ComboBox4",
                        "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "Button3",
                        "Label7",    "Label8",    "Edit97",    "Edit119",   "Edit149"};
  for (const QString& name : hidden) {
    EXPECT_GE(Control<QWidget>(name)->y(), 560) << name.toStdString();
  }
  EXPECT_EQ(Button(3)->text(), QStringLiteral("發"));
  // The lock-time box is invisible even where the strip shows.
  EXPECT_TRUE(Edit(158)->isHidden());
  // Every control drawn in the client area lies wholly inside it.
  const QRect client(0, 0, 678, 553);
  for (QWidget* child :
       form().centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Hidden children and those starting at or below y 553 are left out. Children named
    // KeypadPicture… are also left out of the containment check.
    if (child->isHidden() || child->y() >= 553) continue;
    if (child->objectName().startsWith(QStringLiteral("KeypadPicture"))) continue;
    EXPECT_TRUE(client.contains(child->geometry())) << child->objectName().toStdString();
  }
}

TEST_F(StartupTest, EveryCellIsFoundByItsName) {
  for (int slot = 0; slot < 64; ++slot) {
    // NameCells() and DataCells() index by slot and cell number: 64 name cells, each read-only at
    // start, and 100 data cells.
    EXPECT_EQ(form().NameCells()[slot], NameCell(slot)) << slot;
    EXPECT_TRUE(NameCell(slot)->isReadOnly());
  }
  for (int cell = 0; cell < 100; ++cell)
    EXPECT_EQ(form().DataCells()[cell], DataCell(cell)) << cell;
}

TEST_F(StartupTest, VersionBox) {
  // ExpectMessage readies the recording dialogs for the version box before V1 is triggered.
  dialogs.ExpectMessage();
  Trigger("V1");
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("版本資訊"));
  EXPECT_FALSE(dialogs.calls()[0].text.isEmpty());
}

TEST_F(StartupTest, CtrlAltWOnTheClearButtonOpensTheAccountDialog) {
  app::AccountDialog account(&form());
  // Installed on the form, and removed again before the local dialog goes out of scope.
  form().SetAccountDialog(&account);
  NewProject(2);

  struct Case {
    bool onClearButton;
    Qt::KeyboardModifiers modifiers;
    bool opens;
  };
  // Only Ctrl+Alt+W with the clear button focused opens the dialog. The opening case comes last,
  // so no earlier case finds the dialog already open.
  const Case cases[] = {
      {false, Qt::ControlModifier | Qt::AltModifier, false},
      {true, Qt::ControlModifier, false},
      {true, Qt::AltModifier, false},
      {true, Qt::ControlModifier | Qt::AltModifier, true},
  };
  for (const Case& c : cases) {
    // In the first case the keys go to data cell 1, away from the clear button.
    QWidget* target = c.onClearButton ? static_cast<QWidget*>(Button(2)) : DataCell(1);
    target->setFocus();
    QTest::keyClick(target, Qt::Key_W, c.modifiers);
    EXPECT_EQ(account.isVisible(), c.opens);
  }
  EXPECT_EQ(account.windowTitle(), QStringLiteral("Password"));
  EXPECT_EQ(account.windowModality(), Qt::ApplicationModal);

  auto* accountBox = account.findChild<QLineEdit*>(QStringLiteral("Edit1"));
  auto* passwordBox = account.findChild<QLineEdit*>(QStringLiteral("Edit2"));
  EXPECT_EQ(passwordBox->echoMode(), QLineEdit::Password);
  QTest::keyClicks(accountBox, QStringLiteral("user"));
  QTest::keyClicks(passwordBox, QStringLiteral("secret"));
  // Button1 leaves the typed account in place. Button2 empties both boxes but keeps the dialog
  // open.
  QTest::mouseClick(account.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  EXPECT_EQ(accountBox->text(), QStringLiteral("user"));
  QTest::mouseClick(account.findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
  EXPECT_TRUE(accountBox->text().isEmpty());
  EXPECT_TRUE(passwordBox->text().isEmpty());
  EXPECT_TRUE(account.isVisible()) << "cancel leaves the dialog open";
  account.close();
  form().SetAccountDialog(nullptr);
}

// Answers message boxes the way a modal box does: events keep running while it is up.
class ModalMessages final : public app::Dialogs {
 public:
  // Records text and detail joined by " / ", then processes events the way a modal box does.
  // std::exchange empties whileFirstBoxIsUp before calling it, so it runs only inside the first
  // box. depth counts boxes open at once, and maxDepth keeps the highest, which reaches 2 if a box
  // is shown from within another's event processing.
  void Message(QWidget*, const QString&, const QString& text, Icon,
               const QString& detail) override {
    texts.push_back(text + QStringLiteral(" / ") + detail);
    if (whileFirstBoxIsUp) std::exchange(whileFirstBoxIsUp, nullptr)();
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    QCoreApplication::processEvents();
    --depth;
  }
  bool Question(QWidget*, const QString&, const QString&) override { return false; }
  Answer QuestionWithCancel(QWidget*, const QString&, const QString&) override {
    return Answer::Cancel;
  }
  std::optional<QString> OpenFileName(QWidget*, const QString&) override { return {}; }
  std::optional<QString> SaveFileName(QWidget*, const QString&) override { return {}; }

  QStringList texts;
  // Set by the test and called at most once, from inside the first message box.
  std::function<void()> whileFirstBoxIsUp;
  int depth = 0;
  int maxDepth = 0;
};

// A port that exists but cannot be opened (here: another program holds it) is reported after
// start-up, which goes on; its boxes come one after another, never stacked.
TEST(StartupPortTest, FailedOpenIsReportedOnTheUiThreadOneBoxAtATime) {
  // holder keeps the terminal open, and the COM1 environment variable points the editor at it, so
  // the editor's port fails to open during start-up.
  const PseudoTerminal busy;
  qf40::serial::SerialPort holder;
  ASSERT_TRUE(holder.OpenDevice(busy.SlavePath(), qf40::kPortDefaults).Opened());
  ::setenv("QF40_COM1", busy.SlavePath().c_str(), 1);
  ModalMessages dialogs;
  qf40::serial::SerialPort port;
  qf40::SerialLink link(port);
  qf40::protocol::SteadyClock clock;
  ScratchSettings settings;
  EditorWindow form(port, link, clock, dialogs, settings.Settings());
  // No box appears during the constructor, because the report is queued for the event loop.
  EXPECT_TRUE(dialogs.texts.empty()) << "boxes are queued, not shown inside the start-up";
  // A second failure while the first box is up: its box must wait for the first to close.
  dialogs.whileFirstBoxIsUp = [&port] { port.OpenPort(qf40::kPortDefaults); };
  ASSERT_TRUE(EventuallyWithEvents([&] { return dialogs.texts.size() >= 2; }));
  // A maxDepth of 1 shows that the second box waited until the first had returned.
  EXPECT_EQ(dialogs.maxDepth, 1);
  // The reports must name the busy path. On failure, all texts are printed.
  EXPECT_TRUE(
      dialogs.texts.join(QStringLiteral("\n")).contains(QString::fromStdString(busy.SlavePath())))
      << dialogs.texts.join(QStringLiteral("\n")).toStdString();
  // The title is the normal start-up title, so start-up went on past the failure.
  EXPECT_EQ(form.windowTitle(), QStringLiteral("KVX QF40 Editor V3.63 - NU.qfe"));
}

}  // namespace
}  // namespace test
