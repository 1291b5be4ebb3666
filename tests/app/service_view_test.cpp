// The service view: the hidden menu items and the strip below the shipped area shown, tidy and
// working, with the shipped area untouched.
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <map>

#include "app/EditorFixture.h"
#include "app/EventsWaiting.h"
#include "app/artwork/Artwork.h"
#include "app/dialogs/KeyLineSettingsDialog.h"
#include "support/bytes.h"
#include "support/com_port_variable.h"
#include "support/pseudo_terminal.h"

namespace test {
namespace {

namespace st = qf40::test_support;
using st::Bytes;

// The client area of the shipped view, 678 by 553 pixels. The service strip starts at y 553 just
// below it, and a control counts as part of the shipped area when its geometry intersects this
// rectangle.
constexpr QRect kShippedArea(0, 0, 678, 553);

// Boxes of a second window nobody looks at: its port cannot open while the first holds it.
class QuietDialogs final : public app::Dialogs {
 public:
  // Every box is swallowed and every prompt declines (false, Cancel, no file), so the second
  // window can report its port without holding up the test.
  void Message(QWidget*, const QString&, const QString&, Icon, const QString&) override {}
  bool Question(QWidget*, const QString&, const QString&) override { return false; }
  Answer QuestionWithCancel(QWidget*, const QString&, const QString&) override {
    return Answer::Cancel;
  }
  std::optional<QString> OpenFileName(QWidget*, const QString&) override { return {}; }
  std::optional<QString> SaveFileName(QWidget*, const QString&) override { return {}; }
};

// Maps each direct child's object name to the widget. If two children share a name, the one found
// later replaces the earlier, and all unnamed children share the empty key, so only distinctly
// named controls compare reliably.
std::map<QString, QWidget*> ClientChildren(QWidget* client) {
  std::map<QString, QWidget*> children;
  for (QWidget* child : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    children[child->objectName()] = child;
  }
  return children;
}

// Only the exact text "1" selects the service view. The cases show no trimming (" 1"), no numeric
// reading ("11") and no boolean words ("true", "yes"), and an empty setting keeps the shipped
// view.
TEST(ServiceViewSetting, OnlyExactlyOneChoosesTheServiceView) {
  const std::pair<const char*, EditorWindow::View> cases[] = {
      {"1", EditorWindow::View::Service},   {"", EditorWindow::View::Shipped},
      {"0", EditorWindow::View::Shipped},   {"11", EditorWindow::View::Shipped},
      {" 1", EditorWindow::View::Shipped},  {"true", EditorWindow::View::Shipped},
      {"yes", EditorWindow::View::Shipped},
  };
  for (const auto& [setting, view] : cases) {
    // The setting is quoted in the failure message so that an empty or space-led value stays
    // visible.
    EXPECT_EQ(EditorWindow::ViewFromSetting(QString::fromLatin1(setting)), view)
        << '"' << setting << '"';
  }
}

// The service view with a new project, whose COM1 is a terminal the test plays the device on.
class ServiceViewTest : public EditorTest {
 protected:
  // Set in the constructor so the view is already chosen when EditorTest::SetUp runs.
  ServiceViewTest() { windowView = EditorWindow::View::Service; }

  void SetUp() override {
    EditorTest::SetUp();
    // Registers the pseudo-terminal's slave path as COM port 1, then closes and reopens the
    // editor's port with the defaults so that it opens that path. What the editor sends then
    // arrives at terminal_, which the send tests read.
    device_ = std::make_unique<st::ComPortVariable>(1, terminal_.SlavePath());
    Port().ClosePort();
    Port().OpenPort(qf40::kPortDefaults);
    NewProject(0);  // key 1 current, the cover gone
  }

  QWidget* Client() { return form().centralWidget(); }
  QScrollArea* Strip() { return Control<QScrollArea>(QStringLiteral("ServiceStrip")); }
  QWidget* StripContent() { return Strip()->widget(); }
  // Eight hex texts for the first eight data cells. The send tests expect them back, in this
  // order, as the first eight bytes of each nine-byte frame.
  void SetSendCells() {
    const char* texts[] = {"0A", "AA", "A0", "05", "0C", "00", "FE", "33"};
    for (int i = 0; i < 8; ++i) DataCell(i)->setText(QString::fromLatin1(texts[i]));
  }

  // Declared before device_, so it is destroyed after it, since members are destroyed in reverse
  // order of declaration.
  st::PseudoTerminal terminal_;
  std::unique_ptr<st::ComPortVariable> device_;
};

TEST_F(ServiceViewTest, HiddenItemsShowAndTheClientGrowsDownward) {
  // These items are hidden in the shipped view (the start-up test expects N9, N10Item, N11 and N8
  // invisible) and must show here.
  for (const char* item : {"N9", "N10Item", "N161", "ASCII1", "N11", "N8"}) {
    EXPECT_TRUE(Item(item)->isVisible()) << item;
  }
  EXPECT_EQ(Item("N10Item")->text(), QStringLiteral("模式"));
  // The client grows only in height, by the strip's view height. The window is that client plus
  // menu bar and status bar, held at a fixed size.
  EXPECT_EQ(Client()->size(), QSize(678, 553 + EditorWindow::kServiceStripViewHeight));
  EXPECT_EQ(form().size(), QSize(678, Client()->height() + form().menuBar()->height() +
                                          form().statusBar()->height()));
  EXPECT_EQ(form().minimumSize(), form().maximumSize()) << "the window must not resize";
  EXPECT_EQ(Strip()->geometry(), QRect(0, 553, 678, EditorWindow::kServiceStripViewHeight));

  const QStringList strip = {
      "Button3",          "ResultCaption",    "Edit118",           "SendModeCaption",
      "ComboBox3",        "ReadValueCaption", "CheckBox4",         "CheckBox5",
      "ComboBox4",        "CheckBox2",        "CheckBox3",         "Edit183",
      "Edit184",          "Edit185",          "ComboBox1",         "Edit98",
      "Label7",           "Label8",           "HiddenTimeCaption", "Edit99",
      "HiddenKeyCaption", "Edit101",          "LockTimeCaption",   "Edit158",
      "Edit79",           "Edit80",           "Edit153",           "Edit166",
      "Edit97",           "Edit119",          "Edit149",           "KeyNumber33",
      "KeyNumber64"};
  // Each control must be visible, a child of the strip's content widget and wholly inside it. The
  // check uses the content's full rectangle rather than the viewport, so a control below the
  // visible part still passes; the 768-pixel test covers reaching it.
  for (const QString& name : strip) {
    QWidget* control = Control<QWidget>(name);
    EXPECT_TRUE(control->isVisible()) << name.toStdString();
    EXPECT_EQ(control->parentWidget(), StripContent()) << name.toStdString();
    EXPECT_TRUE(StripContent()->rect().contains(control->geometry())) << name.toStdString();
  }
  EXPECT_EQ(Control<QLabel>(QStringLiteral("Label7"))->text(), QStringLiteral("1"));
}

TEST_F(ServiceViewTest, StripControlsNeitherOverlapNorLeaveTheStrip) {
  std::vector<QWidget*> shown;
  for (QWidget* child : StripContent()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isVisible()) shown.push_back(child);
  }
  // More than 80 shown controls keeps an empty or unbuilt strip from passing the loops below
  // without checking anything.
  ASSERT_GT(shown.size(), 80u);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_TRUE(StripContent()->rect().contains(shown[i]->geometry()))
        << shown[i]->objectName().toStdString();
    // Starting j at i + 1 tests each pair once and never a control against itself.
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
          << shown[i]->objectName().toStdString() << " overlaps "
          << shown[j]->objectName().toStdString();
    }
  }
}

// A second window in the shipped view, built from its own port, link, clock, quiet dialogs and
// scratch settings, is the reference for where the shipped controls belong.
TEST_F(ServiceViewTest, TheShippedAreaKeepsItsControlsAndPlaces) {
  QuietDialogs quiet;
  qf40::serial::SerialPort port;
  qf40::SerialLink link(port);
  qf40::protocol::SteadyClock clock;
  ScratchSettings shippedSettings;
  EditorWindow shipped(port, link, clock, quiet, shippedSettings.Settings());
  shipped.findChild<QAction*>(QString::fromLatin1(kNewItem[0]))->trigger();  // as in SetUp
  const auto service = ClientChildren(Client());
  int compared = 0;
  for (const auto& [name, control] : ClientChildren(shipped.centralWidget())) {
    // CoverPanel is skipped because it spans the grown client in the service view. Every other
    // control in the shipped area must exist there under the same name, with the same geometry and
    // hidden state.
    if (name == QStringLiteral("CoverPanel") || !kShippedArea.intersects(control->geometry())) {
      continue;
    }
    SCOPED_TRACE(name.toStdString());
    ASSERT_EQ(service.count(name), 1u);
    EXPECT_EQ(service.at(name)->geometry(), control->geometry());
    EXPECT_EQ(service.at(name)->isHidden(), control->isHidden());
    ++compared;
  }
  // More than 150 compared controls keeps a lookup that matches nothing from passing.
  EXPECT_GT(compared, 150);
  // Nothing new reaches into the shipped area.
  for (const auto& [name, control] : service) {
    // This is the reverse direction: every service-view control touching the shipped area must
    // also exist in the shipped window. findChild searches recursively there, so a match below the
    // top level is enough.
    if (kShippedArea.intersects(control->geometry())) {
      EXPECT_NE(shipped.centralWidget()->findChild<QWidget*>(name), nullptr) << name.toStdString();
    }
  }
}

// With a title bar of up to 40 pixels the window fits a 1366 x 768 screen, and every control of
// the strip can be scrolled into view, by its scroll bar or by Tab.
TEST_F(ServiceViewTest, FitsA768PixelScreenWithTheWholeStripReachable) {
  constexpr int kTitleBarAllowance = 40;
  // The 40 pixels allow for a title bar, which the window's own height does not include.
  EXPECT_LE(form().height() + kTitleBarAllowance, 768);
  EXPECT_LE(form().width(), 1366);
  // The strip content runs from y 553 to y 800 of the client, so it is 247 pixels high and scrolls
  // within its smaller view.
  EXPECT_EQ(StripContent()->height(), 800 - 553);
  QScrollBar* scroll = Strip()->verticalScrollBar();
  // A vertical scroll bar ranges up to content height minus viewport height. With a 150-pixel
  // viewport, for example, the maximum would be 247 − 150 = 97.
  EXPECT_EQ(scroll->maximum(), StripContent()->height() - Strip()->viewport()->height());
  scroll->setValue(scroll->maximum());
  QWidget* last = Control<QWidget>(QStringLiteral("KeyNumber64"));
  // At the bottom, the visible part in content coordinates starts at the scroll value and has the
  // viewport's size. The last key-number control must lie wholly inside it.
  const QRect shown(QPoint(0, scroll->value()), Strip()->viewport()->size());
  EXPECT_TRUE(shown.contains(last->geometry()));

  scroll->setValue(0);
  Button(2)->setFocus();
  QLineEdit* farthest = Edit(185);  // the "2 ON" box, Tab's last stop but one in the strip
  // At most 20 Tabs are pressed, so a broken tab chain fails the assertion instead of looping
  // forever.
  for (int i = 0; i < 20 && Focused() != farthest; ++i) Press(Qt::Key_Tab);
  ASSERT_EQ(Focused(), farthest);
  // The scroll bar was left at 0, so the box can lie inside the viewport only if the scroll area
  // scrolled it into view when it took focus.
  const QPoint inViewport = farthest->mapTo(Strip()->viewport(), QPoint(0, 0));
  EXPECT_TRUE(Strip()->viewport()->rect().contains(QRect(inViewport, farthest->size())));
}

TEST_F(ServiceViewTest, TheCoverSpansTheGrownClient) {
  auto* cover = Control<QFrame>(QStringLiteral("CoverPanel"));
  // The cover fills the grown client rectangle and is hidden, because NewProject removed it.
  EXPECT_EQ(cover->geometry(), Client()->rect());
  EXPECT_FALSE(cover->isVisible());
  // Its picture is the painter's at the grown size, not the shipped one moved down.
  const QImage shown = Control<QWidget>(QStringLiteral("CoverPicture"))->grab().toImage();
  // Both images are converted to ARGB32 before the == comparison, so a different pixel format
  // between the grab and the painted picture cannot fail pictures that are otherwise equal.
  ASSERT_EQ(shown.size(), Client()->size());
  EXPECT_TRUE(
      shown.convertToFormat(QImage::Format_ARGB32) ==
      artwork::CoverPicture(Client()->size()).toImage().convertToFormat(QImage::Format_ARGB32));
}

TEST_F(ServiceViewTest, ModeMenuSwitchesToAsciiWithTheMouse) {
  QMenuBar* bar = form().menuBar();
  // Clicks the centre of N10Item's rectangle in the menu bar. The menu opens asynchronously, so
  // EventuallyWithEvents keeps processing events until it shows.
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(Item("N10Item")).center());
  auto* mode = Control<QMenu>(QStringLiteral("N10"));
  ASSERT_TRUE(EventuallyWithEvents([&] { return mode->isVisible(); }));
  QTest::mouseClick(mode, Qt::LeftButton, {}, mode->actionGeometry(Item("ASCII1")).center());
  // Choosing ASCII sets the shown mode to 1 and moves the check mark from the hexadecimal item
  // N161 to ASCII1.
  EXPECT_TRUE(EventuallyWithEvents([&] { return ShownMode() == 1; }));
  EXPECT_TRUE(Item("ASCII1")->isChecked());
  EXPECT_FALSE(Item("N161")->isChecked());
}

TEST_F(ServiceViewTest, SendButtonSendsHoldAndReleaseByMouse) {
  SetSendCells();
  List(3)->setCurrentIndex(1);
  QTest::mousePress(Button(3), Qt::LeftButton);
  // Read(9) takes one frame: on press, the eight cell bytes and a closing 0xFF. The release frame
  // differs only in its seventh and eighth bytes, 0xFC and 0x00.
  EXPECT_EQ(terminal_.Read(9), (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x33, 0xFF}));
  QTest::mouseRelease(Button(3), Qt::LeftButton);
  EXPECT_EQ(terminal_.Read(9), (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF}));
}

TEST_F(ServiceViewTest, KeyboardReachesTheSendModeAndTheSendButton) {
  SetSendCells();
  Button(2)->setFocus();
  // One Tab from the clear button reaches the send-mode list. Down and Up then move it from item 1
  // to 2 and back to 1, so the frames below are sent in the same mode as the mouse test.
  Press(Qt::Key_Tab);
  ASSERT_EQ(Focused(), List(3));
  Press(Qt::Key_Down);  // "一次碼" -> the next mode
  EXPECT_EQ(List(3)->currentIndex(), 2);
  Press(Qt::Key_Up);
  Press(Qt::Key_Tab);
  ASSERT_EQ(Focused(), Button(3));
  // Space on a focused push button presses it on key press and releases it on key release, giving
  // the same two frames as the mouse.
  QTest::keyPress(Button(3), Qt::Key_Space);
  EXPECT_EQ(terminal_.Read(9), (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x33, 0xFF}));
  QTest::keyRelease(Button(3), Qt::Key_Space);
  EXPECT_EQ(terminal_.Read(9), (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF}));
  for (const char* next : {"CheckBox4", "CheckBox5", "ComboBox4", "CheckBox2", "CheckBox3",
                           "Edit183", "Edit184", "Edit185", "ComboBox1"}) {
    Press(Qt::Key_Tab);
    EXPECT_EQ(Focused()->objectName(), QString::fromLatin1(next));
  }
}

TEST_F(ServiceViewTest, ChangeBaudPopupItemOpensTheKeyLineSettingsDialog) {
  // A real line-settings dialog is installed. Storing key 1 first makes it a stored key before N8
  // is chosen from its right-button menu.
  app::KeyLineSettingsDialog lineSettings(form(), dialogs, &form());
  form().SetLineSettingsDialog(&lineSettings);
  Store();
  RightClickAndChoose(0, "N8");
  EXPECT_TRUE(lineSettings.isVisible());
  lineSettings.close();
  // Cleared before the local dialog is destroyed at the end of the test, so the form keeps no
  // pointer to it.
  form().SetLineSettingsDialog(nullptr);
}

}  // namespace
}  // namespace test
