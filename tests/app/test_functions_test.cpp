// The hidden test functions driven through the real widgets: test transmit, the line-settings
// dialogs, the test dialog answering a panel, and the on-screen keyboard.
#include <QLabel>
#include <QTextEdit>
#include <functional>
#include <thread>

#include "app/EditorFixture.h"
#include "app/EventsWaiting.h"
#include "app/dialogs/AccountDialog.h"
#include "app/dialogs/KeyLineSettingsDialog.h"
#include "app/dialogs/OnScreenKeyboard.h"
#include "app/dialogs/PortLineSettingsDialog.h"
#include "app/dialogs/TestDialog.h"
#include "link/serial_link.h"
#include "protocol/fake_clock.h"
#include "protocol/fake_port.h"
#include "protocol/stepped_clock.h"
#include "protocol/wire_port.h"
#include "support/bytes.h"
#include "support/temp_dir.h"
#include "support/waiting.h"

namespace test {
namespace {

using namespace std::chrono_literals;
namespace st = qf40::test_support;
using st::Bytes;

// An editor whose test transmit runs on a fake port and clock: the fixed waits cost nothing and
// every byte sent is on record.
class TestTransmit : public EditorTest {
 protected:
  // The pointers are set in the constructor, so they are already in place when SetUp calls
  // EditorTest::SetUp and the editor is built.
  TestTransmit() {
    testPort = &port_;
    testClock = &clock_;
  }
  void SetUp() override {
    EditorTest::SetUp();
    NewProject(0);  // key 1 current
  }

  // Writes the texts into data cells 0, 1, 2 and on, in order; cells past the list keep what they
  // had.
  void SetCells(const std::vector<const char*>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      DataCell(static_cast<int>(i))->setText(QString::fromLatin1(texts[i]));
    }
  }
  // Button(3) is the send button; press and release are separate calls so a test can check what
  // happens while the button is held.
  void PressSend() { QTest::mousePress(Button(3), Qt::LeftButton); }
  void ReleaseSend() { QTest::mouseRelease(Button(3), Qt::LeftButton); }
  // Every send after the first opening answers with `answer` 10 ms later.
  void AnswerFirstSend(Bytes answer) {
    // The responder sees each sent frame with its index; only index 0 gets an arrival, so a later
    // write-back gets no answer and cannot be mistaken for the first.
    port_.SetResponder([answer](const Bytes&, std::size_t index) {
      return index == 0 ? std::vector<qf40::protocol::FakePort::Arrival>{{10, answer}}
                        : std::vector<qf40::protocol::FakePort::Arrival>{};
    });
  }
  // Reads the latest entry of Opens() and turns its baud code into bits per second; it is only
  // called after a press or release has opened the port.
  std::uint32_t LastOpenedBaud() const { return qf40::BaudRateOf(port_.Opens().back().baud); }

  // Declared before port_ so that it is built first: port_ takes a reference to it in its
  // initializer.
  qf40::protocol::FakeClock clock_;
  qf40::protocol::FakePort port_{clock_};
};

// Send mode 1 sends one frame on the press and one on the release.
TEST_F(TestTransmit, HoldFrameOnPressAndReleaseFrameOnRelease) {
  SetCells({"0A", "AA", "A0", "05", "0C", "00", "FE", "33"});
  List(3)->setCurrentIndex(1);
  PressSend();
  ReleaseSend();
  ASSERT_EQ(port_.Sent().size(), 2u);
  // The press frame is the eight cells with FF added at the end.
  EXPECT_EQ(port_.Sent()[0], (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x33, 0xFF}));
  // The release frame keeps the first six bytes and ends FC 00 FF instead of FE 33 FF.
  EXPECT_EQ(port_.Sent()[1], (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF}));
  // No responder is set, so the answer box has nothing to show.
  EXPECT_TRUE(Edit(118)->text().isEmpty());
  // Both frames went out at the default 19200; the test baud list was left alone.
  EXPECT_EQ(LastOpenedBaud(), 19200u);
}

TEST_F(TestTransmit, AnswerShowsWhileHeldAtTheTestBaud) {
  SetCells({"03", "41", "42", "43", "FF", "FF"});
  List(3)->setCurrentIndex(0);
  List(1)->setCurrentIndex(8);  // 38400
  AnswerFirstSend({0x0A, 0xFF, 0x01});
  PressSend();
  // While the button is held the port runs at the test baud chosen in List(1).
  EXPECT_EQ(port_.BaudRate(), 38400u);
  ASSERT_EQ(port_.Sent().size(), 1u);
  EXPECT_EQ(port_.Sent()[0], (Bytes{0x03, 0x41, 0x42, 0x43, 0xFF, 0xFF}));
  // The answer counts when it came within the 100 ms wait.
  EXPECT_EQ(Edit(118)->text(), QStringLiteral("0AFF01"));
  ReleaseSend();
  // The release empties the answer box and puts the port back to 19200.
  EXPECT_TRUE(Edit(118)->text().isEmpty());
  EXPECT_EQ(port_.BaudRate(), 19200u);
}

// Box(4) with List(4) item 1 turns the send into a read, an adjust and a write of the value read.
TEST_F(TestTransmit, ReadAdjustWriteShowsTheValueAndWritesItBack) {
  SetCells({"52", "31"});
  List(3)->setCurrentIndex(1);
  Box(4)->setChecked(true);
  List(4)->setCurrentIndex(1);
  AnswerFirstSend({0x01, 0x02, 0x03, 0x02, '0', '1', 'R', '0', '1', '7', 'F', 0x03});
  PressSend();
  // The answer carries 7F (127); the value comes back one higher, 128, shown in decimal.
  EXPECT_EQ(Edit(118)->text(), QStringLiteral("128"));
  ASSERT_EQ(port_.Sent().size(), 2u);
  EXPECT_EQ(port_.Sent()[0], (Bytes{0x52, 0x31}));
  // The second frame writes that 128 back as the hex digits 8 and 0, framed by 02 and 03 like the
  // answer.
  EXPECT_EQ(port_.Sent()[1], (Bytes{0x02, '0', '1', 'W', '0', '1', '8', '0', 0x03}));
  ReleaseSend();
}

// List(3) item 3 repeats the frame on a timer rather than sending at the press.
TEST_F(TestTransmit, RepetitionSendsEveryIntervalUntilRelease) {
  SetCells({"11", "22"});
  List(3)->setCurrentIndex(3);  // every 100 ms
  PressSend();
  EXPECT_TRUE(port_.Sent().empty());  // nothing at the press itself
  // EventuallyWithEvents keeps the event loop running, so the repetition timer gets to fire; three
  // frames show it repeats rather than sending once.
  ASSERT_TRUE(EventuallyWithEvents([&] { return port_.Sent().size() >= 3; }));
  ReleaseSend();
  const std::size_t sent = port_.Sent().size();
  QTest::qWait(300);  // a timer left running would send within this
  // Any frame sent after the release would raise the count taken just before the wait.
  EXPECT_EQ(port_.Sent().size(), sent);
  for (const Bytes& frame : port_.Sent()) EXPECT_EQ(frame, (Bytes{0x11, 0x22}));
}

TEST_F(TestTransmit, AnyMouseButtonOnTheSendButtonSends) {
  SetCells({"11", "22"});
  List(3)->setCurrentIndex(1);
  // Right and middle clicks have to behave exactly as the left button does, including restoring
  // the port on release.
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
    SCOPED_TRACE(button);
    const std::size_t before = port_.Sent().size();
    QTest::mousePress(Button(3), button);
    ASSERT_EQ(port_.Sent().size(), before + 1);
    EXPECT_EQ(port_.Sent().back(), (Bytes{0x11, 0x22}));
    QTest::mouseRelease(Button(3), button);
    // With these two cells the release adds no frame, unlike the eight-byte frame of the first
    // test.
    EXPECT_EQ(port_.Sent().size(), before + 1);
    EXPECT_EQ(port_.Opens().back(), qf40::kPortDefaults) << "the release restores the port";
  }
}

TEST_F(TestTransmit, LeavingTheHeldButtonAndComingBackIsNeitherReleaseNorPress) {
  SetCells({"0A", "AA", "A0", "05", "0C", "00", "FE", "33"});
  List(3)->setCurrentIndex(1);
  // At the default baud the release's reopen could not be told from no reopen; 38400 makes it show
  // in BaudRate().
  List(1)->setCurrentIndex(8);  // 38400 for the test, so the release's reopen shows
  QPushButton* send = Button(3);
  PressSend();
  const std::size_t opensAfterPress = port_.Opens().size();
  // The mouse goes outside the button, back to its centre and out again, all with the button held.
  QTest::mouseMove(send, QPoint(send->width() + 40, send->height() + 40));
  QTest::mouseMove(send, send->rect().center());
  QTest::mouseMove(send, QPoint(-30, -30));
  EXPECT_EQ(port_.Sent().size(), 1u) << "a hold frame, sent once";
  // An unchanged count of openings shows the port was not reopened, which a release does.
  EXPECT_EQ(port_.Opens().size(), opensAfterPress) << "no release while held";
  EXPECT_EQ(port_.BaudRate(), 38400u);
  // The release lands at (-30, -30), outside the button's rect, and still has to count as the
  // release.
  QTest::mouseRelease(send, Qt::LeftButton, {}, QPoint(-30, -30));  // let go outside
  ASSERT_EQ(port_.Sent().size(), 2u);
  EXPECT_EQ(port_.Sent()[1], (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF}));
  EXPECT_EQ(port_.BaudRate(), 19200u);
  // The button must not stay drawn as pressed after a release outside it.
  EXPECT_FALSE(send->isDown());
}

// The data-bit list's first item gives 8 bits, any other index 7; the stop-bit list's first item
// two stop bits, any other one; no selection is "any other".
TEST_F(TestTransmit, LineListsWithoutSelectionGiveSevenBitsAndOneStopBit) {
  SetCells({"11"});
  List(3)->setCurrentIndex(1);
  struct Case {
    int dataItem;
    int stopItem;
    qf40::DataBits data;
    qf40::StopBits stop;
  };
  // An index of -1 clears the list's selection, which the press then reads as "any other".
  const Case cases[] = {
      {0, 0, qf40::DataBits::Eight, qf40::StopBits::Two},
      {1, 1, qf40::DataBits::Seven, qf40::StopBits::One},
      {-1, -1, qf40::DataBits::Seven, qf40::StopBits::One},
      {0, -1, qf40::DataBits::Eight, qf40::StopBits::One},
      {-1, 0, qf40::DataBits::Seven, qf40::StopBits::Two},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dataItem << " " << c.stopItem);
    List(6)->setCurrentIndex(c.dataItem);
    List(7)->setCurrentIndex(c.stopItem);
    // Each press opens the port with the line settings read from List(6) and List(7) at that
    // moment.
    PressSend();
    const qf40::LineSettings opened = port_.Opens().back();
    EXPECT_EQ(opened.dataBits, c.data);
    EXPECT_EQ(opened.stopBits, c.stop);
    // Releasing before the next case lets its press open the port afresh.
    ReleaseSend();
  }
}

// An editor with all its dialogs. The test dialog answers on a wire the test plays the device
// on, with time that moves only when the test moves it.
class TestFunctions : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    // The link works over the editor's own port; the dialogs are all parented to the form.
    link_ = std::make_unique<qf40::SerialLink>(Port());
    testDialog_ = std::make_unique<app::TestDialog>(form(), wire_, wireClock_, &form());
    keyLineDialog_ = std::make_unique<app::KeyLineSettingsDialog>(form(), dialogs, &form());
    portLineDialog_ = std::make_unique<app::PortLineSettingsDialog>(form(), &form());
    onScreenKeyboard_ = std::make_unique<app::OnScreenKeyboard>(form(), &form());
    form().SetTestDialog(testDialog_.get());
    form().SetLineSettingsDialog(keyLineDialog_.get());
    form().SetKeyboard(onScreenKeyboard_.get());
    // The baud dialog is reached from the test dialog, and its chosen baud is shown back in it
    // through the callback set next.
    testDialog_->SetBaudDialog(portLineDialog_.get());
    portLineDialog_->SetBaudDisplay(
        [this](const QString& baud) { testDialog_->SetBaudText(baud); });
    NewProject(0);  // key 1 current
  }
  void TearDown() override {
    // Closing first stops the dialog's receiving, as the tests below check with Receiving().
    testDialog_->close();
    // The dialogs are released while form(), their parent, still exists, before
    // EditorTest::TearDown.
    onScreenKeyboard_.reset();
    portLineDialog_.reset();
    keyLineDialog_.reset();
    testDialog_.reset();
    // The link goes last because a test can build the test dialog over *link_.
    link_.reset();
    EditorTest::TearDown();
  }

  template <typename T>
  T* In(QWidget* dialog, const char* name) {
    // Controls are found by their object names, the names the dialogs' forms give them.
    T* control = dialog->findChild<T*>(QString::fromLatin1(name));
    // A missing name fails the test with that name, and whatever findChild gave is returned
    // anyway.
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // The test dialog's match line and the arrived-bytes box.
  QString Edit9() { return In<QLineEdit>(testDialog_.get(), "Edit9")->text(); }
  QString Arrived() { return In<QTextEdit>(testDialog_.get(), "RichEdit1")->toPlainText(); }

  // Moves the test dialog's time `milliseconds` on, one wake of its thread at a time; the steps
  // the thread hands to the window run in between.
  void RunFor(std::uint32_t milliseconds) {
    // Time moves only through wireClock_, so the whole run ends exactly at the tick computed here.
    const qf40::protocol::Tick end = wireClock_.Now() + milliseconds;
    for (;;) {
      std::optional<qf40::protocol::Tick> wake;
      // The predicate stores NextWake() each time it checks, so wake holds the tick the thread
      // went to sleep until; an ASSERT failure returns from RunFor.
      ASSERT_TRUE(EventuallyWithEvents([&] { return (wake = wireClock_.NextWake()).has_value(); }))
          << "the test dialog's thread never went back to sleep";
      // For example: from tick 0 with RunFor(200), wakes at 50, 100 and 150 are each reached in
      // turn, and a wake at 250 falls past the end, so the clock stops at 200 with the thread
      // still asleep.
      if (*wake > end) {
        wireClock_.AdvanceTo(end);
        return;
      }
      wireClock_.AdvanceTo(*wake);
    }
  }

  // Declared before testDialog_, so they are destroyed after it; the dialog holds both.
  qf40::protocol::WirePort wire_;
  qf40::protocol::SteppedClock wireClock_;
  std::unique_ptr<qf40::SerialLink> link_;
  std::unique_ptr<app::TestDialog> testDialog_;
  std::unique_ptr<app::KeyLineSettingsDialog> keyLineDialog_;
  std::unique_ptr<app::PortLineSettingsDialog> portLineDialog_;
  std::unique_ptr<app::OnScreenKeyboard> onScreenKeyboard_;
};

// The three entries the tests below trigger are not shown to the user.
TEST_F(TestFunctions, HiddenEntriesStayHiddenInTheShippedWindow) {
  EXPECT_FALSE(Item("N9")->isVisible());
  EXPECT_FALSE(Item("N11")->isVisible());
  EXPECT_FALSE(Item("N8")->isVisible());
}

TEST_F(TestFunctions, KeyLineSettingsDialogShowsAndStoresTheByte) {
  // The test's own comment gives the lists the byte 0x58 should show: baud item 5, parity 0, data
  // 0, stop 1.
  form().StoreLineSettingsByte(0x58);  // 9600, none, 8 bits, 1 bit
  Trigger("N8");
  ASSERT_TRUE(keyLineDialog_->isVisible());
  EXPECT_EQ(keyLineDialog_->Lists(),
            (qf40::LineSettingsLists{5, 0, 0, 1}));  // 9600, none, 8, 1 bit
  keyLineDialog_->SetLists({7, 2, 1, 0});            // 19200, even, 7 bits, 2 bits
  // Button1 is the dialog's store button.
  QTest::mouseClick(In<QPushButton>(keyLineDialog_.get(), "Button1"), Qt::LeftButton);
  // Lists {7, 2, 1, 0} store as 0x77 into key 1's line-settings field.
  EXPECT_EQ(Byte(0, qf40::field::kLineSettings), 0x77);
  EXPECT_FALSE(keyLineDialog_->isVisible());
  EXPECT_TRUE(session().Changed()) << "a byte the file keeps changed: a quit must ask";
}

// The dialog sets the current key alone: its stores keep the byte, while the transmission lists,
// the other keys' stores and the file's settings block stay with what the lists show.
TEST_F(TestFunctions, KeyLineSettingsSurviveTheKeysStoresAndStayItsOwn) {
  // The four main lists are List(8) baud, List(5) parity, List(6) data bits and List(7) stop bits.
  const qf40::LineSettingsLists lists{List(8)->currentIndex(), List(5)->currentIndex(),
                                      List(6)->currentIndex(), List(7)->currentIndex()};
  const std::uint8_t listsByte = qf40::EncodeLineSettingsByte(lists);
  // If the lists already gave 0x77, nothing below could tell the dialog's byte from theirs.
  ASSERT_NE(listsByte, 0x77);
  Trigger("N8");
  keyLineDialog_->SetLists({7, 2, 1, 0});  // 19200, even, 7 bits, 2 bits
  QTest::mouseClick(In<QPushButton>(keyLineDialog_.get(), "Button1"), Qt::LeftButton);
  ASSERT_EQ(Byte(0, qf40::field::kLineSettings), 0x77);
  EXPECT_EQ(List(8)->currentIndex(), lists.baud) << "the lists stay as they were";
  EXPECT_EQ(List(5)->currentIndex(), lists.parity);
  EXPECT_EQ(List(6)->currentIndex(), lists.dataBits);
  EXPECT_EQ(List(7)->currentIndex(), lists.stopBits);
  // Store() must not overwrite the dialog's byte with the lists' one.
  Store();
  EXPECT_EQ(Byte(0, qf40::field::kLineSettings), 0x77);
  // Edit(98) shows the stored byte in hex.
  EXPECT_EQ(Edit(98)->text(), QStringLiteral("77"));

  // Key 2 never went through the dialog, so storing it takes the byte from the lists.
  ClickName(1);
  Store();
  EXPECT_EQ(Byte(1, qf40::field::kLineSettings), listsByte) << "another key: the lists' byte";
  ClickName(0);
  Store();
  EXPECT_EQ(Byte(0, qf40::field::kLineSettings), 0x77);

  // A list the user changes is written into every key, and key 1 then stores with the lists.
  List(6)->setFocus();
  // Down from item 0 or up from item 1 makes sure the data-bit item really changes.
  QTest::keyClick(List(6), lists.dataBits == 0 ? Qt::Key_Down : Qt::Key_Up);
  const std::uint8_t changed = qf40::EncodeLineSettingsByte(
      {lists.baud, lists.parity, List(6)->currentIndex(), lists.stopBits});
  // The change is written into key 1 at once, without a store.
  EXPECT_EQ(Byte(0, qf40::field::kLineSettings), changed);
  ClickName(0);
  Store();
  EXPECT_EQ(Byte(0, qf40::field::kLineSettings), changed);
}

TEST_F(TestFunctions, KeyLineSettingsDialogRefusesWithoutBaud) {
  // Baud code 10 matches no item, so the dialog opens with no baud selected.
  form().StoreLineSettingsByte(0xA0);  // baud code 10: no item
  Trigger("N8");
  EXPECT_EQ(keyLineDialog_->BaudList()->currentIndex(), -1);
  // Sets up the fake dialog service to take the one message the store is expected to show.
  dialogs.ExpectMessage();
  QTest::mouseClick(In<QPushButton>(keyLineDialog_.get(), "Button1"), Qt::LeftButton);
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("Error"));
  EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("请选择鲍率"));
  // A refused store leaves the dialog open and the byte as it was.
  EXPECT_TRUE(keyLineDialog_->isVisible());
  EXPECT_EQ(Byte(0, qf40::field::kLineSettings), 0xA0);
  // Closed here because the refused store left it open.
  keyLineDialog_->close();
}

TEST_F(TestFunctions, BaudDialogReopensThePortAndShowsTheBaud) {
  // Here the test dialog answers on the editor's own port, as in the program.
  qf40::protocol::SteadyClock clock;
  // The dialog built in SetUp answers on wire_; this one has to work over the editor's port
  // through link_.
  testDialog_->close();
  testDialog_ = std::make_unique<app::TestDialog>(form(), *link_, clock, &form());
  form().SetTestDialog(testDialog_.get());
  testDialog_->SetBaudDialog(portLineDialog_.get());
  Trigger("N9");
  // Button2 opens the baud dialog set by SetBaudDialog.
  QTest::mouseClick(In<QPushButton>(testDialog_.get(), "Button2"), Qt::LeftButton);
  ASSERT_TRUE(portLineDialog_->isVisible());
  // List item 3 is 4800.
  portLineDialog_->SetLists({3, 0, 0, 0});  // 4800, two stop bits
  QTest::mouseClick(In<QPushButton>(portLineDialog_.get(), "Button1"), Qt::LeftButton);
  // Edit2 gets the baud text through the callback set in SetUp.
  EXPECT_EQ(In<QLineEdit>(testDialog_.get(), "Edit2")->text(), QStringLiteral("4800"));
  EXPECT_EQ(Port().BaudRate(), 4800u);
  testDialog_->close();
  // Closing the test dialog puts the editor's port back at the default 19200.
  EXPECT_EQ(Port().BaudRate(), 19200u);
}

TEST_F(TestFunctions, TestDialogAnswersAPressedKeyOnceWithinASecond) {
  // TX 03 31 32 33 and the RX row 02 4F 4B, both with their counts.
  for (const auto& [cell, text] : std::vector<std::pair<int, const char*>>{
           {0, "03"}, {1, "31"}, {2, "32"}, {3, "33"}, {48, "02"}, {49, "4F"}, {50, "4B"}}) {
    DataCell(cell)->setText(QString::fromLatin1(text));
  }
  Store();
  // List(1) item 7 is 19200, the baud the wire has to be opened at.
  List(1)->setCurrentIndex(7);  // the dialog keeps 19200
  Trigger("N9");
  ASSERT_TRUE(testDialog_->Receiving());
  EXPECT_EQ(wire_.OpenedWith().baud, qf40::Baud::k19200);
  const std::vector<Bytes> answered = {{0x02, 0x4F, 0x4B}};
  wire_.Arrive({0x03, 0x31, 0x32, 0x33});
  RunFor(200);
  EXPECT_EQ(wire_.TakeSent(), answered);
  EXPECT_EQ(Edit9(), QStringLiteral("02 4F 4B "));
  // Edit1 reads 0 here.
  EXPECT_EQ(In<QLineEdit>(testDialog_.get(), "Edit1")->text(), QStringLiteral("0"));
  EXPECT_EQ(Arrived(), QStringLiteral("03 31 32 33 "));

  // The first answer came within the first 200 ms; this arrival is only 200 ms after it.
  wire_.Arrive({0x03, 0x31, 0x32, 0x33});  // within the second: shown, not answered
  RunFor(200);
  // Each arrival is added to the box after a line holding a single comma.
  EXPECT_EQ(Arrived(), QStringLiteral("03 31 32 33 \n,\n03 31 32 33 "));
  EXPECT_TRUE(wire_.TakeSent().empty());

  // Together with the 200 ms before, more than a second has gone since the answer.
  RunFor(1000);  // the reply window closes
  wire_.Arrive({0x03, 0x31, 0x32, 0x33});
  RunFor(200);
  EXPECT_EQ(wire_.TakeSent(), answered);

  // A byte that matches no key is not answered; Edit9 shows a message in place of an answer.
  wire_.Arrive({0x77});
  RunFor(200);
  EXPECT_EQ(Edit9(), QStringLiteral("测试数据正确     "));
  EXPECT_TRUE(wire_.TakeSent().empty());
  testDialog_->close();
  EXPECT_FALSE(testDialog_->Receiving());
}

TEST_F(TestFunctions, OpeningAndClosingTheTestDialogWhileBytesArrive) {
  // In real time, so that closes fall at every point of the thread's cycle.
  qf40::protocol::SteadyClock clock;
  testDialog_->close();
  testDialog_ = std::make_unique<app::TestDialog>(form(), wire_, clock, &form());
  form().SetTestDialog(testDialog_.get());
  // The feeder fills the wire every 5 ms from its own thread for as long as the rounds run.
  std::atomic<bool> feeding{true};
  std::thread feeder([&] {
    while (feeding) {
      wire_.Arrive({0x03, 0x31});
      std::this_thread::sleep_for(5ms);
    }
  });
  for (int round = 0; round < 100; ++round) {
    Trigger("N9");
    // Waits of 0, 10, 20, 30 and 40 ms in turn; round 7, for instance, waits 7 % 5 * 10 = 20 ms.
    QTest::qWait(round % 5 * 10);
    testDialog_->close();
  }
  // The feeder is stopped and joined before the check, so nothing arrives any more once the result
  // is read.
  feeding = false;
  feeder.join();
  EXPECT_FALSE(testDialog_->Receiving());
}

TEST_F(TestFunctions, KeyboardWritesCodesOrLabelsAndAdvances) {
  Trigger("N11");
  ASSERT_TRUE(onScreenKeyboard_->isVisible());
  // Image2 is the lower layer and Image3 the upper; Image1, clicked below, switches between them.
  QLabel* lower = In<QLabel>(onScreenKeyboard_.get(), "Image2");
  QLabel* upper = In<QLabel>(onScreenKeyboard_.get(), "Image3");
  // Clicking cell 0 gives it the focus, so the first key lands there.
  ClickCell(0);
  struct Case {
    bool toggleFirst;
    QPoint at;
    const char* written;  // nullptr: nothing
  };
  // A layer picked by a toggle stays for the cases after it: Q switches to layer 1 and the last
  // case switches back to 0.
  const Case cases[] = {
      {false, {10, 10}, "1B"},     // Esc
      {false, {30, 10}, "70"},     // F1
      {false, {400, 40}, "91"},    // Scroll
      {false, {50, 70}, "71"},     // q, layer 0
      {true, {50, 70}, "51"},      // Q, layer 1
      {false, {26, 40}, nullptr},  // gap between the first two keys of row 2
      {false, {60, 30}, nullptr},  // gap between rows
      {false, {-5, 70}, "09"},     // left of the picture in row 3: Tab
      {false, {200, 400}, "20"},   // below the picture: the space bar
      {true, {300, 100}, "BA"},    // ";" in either layer
  };
  // The cell that should hold the focus; only a written key moves it on.
  int focused = 0;
  for (const Case& c : cases) {
    if (c.toggleFirst)
      QTest::mouseClick(In<QLabel>(onScreenKeyboard_.get(), "Image1"), Qt::LeftButton);
    QLabel* shown = onScreenKeyboard_->Layer() == 0 ? lower : upper;
    ASSERT_TRUE(shown->isVisible());
    // Only a release is sent: the keyboard acts on the mouse release over the shown picture.
    QTest::mouseRelease(shown, Qt::LeftButton, {}, c.at);
    if (c.written == nullptr) {
      // A click on a gap writes nothing and leaves the focus where it was.
      EXPECT_EQ(form().FocusedCell(), focused) << c.at.x() << "," << c.at.y();
      continue;
    }
    EXPECT_EQ(DataCell(focused)->text(), QString::fromLatin1(c.written));
    // Each written key moves the focus one cell on.
    EXPECT_EQ(form().FocusedCell(), ++focused);
  }
  onScreenKeyboard_->close();
  EXPECT_FALSE(onScreenKeyboard_->isVisible());
}

// Enter presses each dialog's default button, Escape closes it as cancel or its close box does.
// Start-up does not draw the keyboard: each picture appears when it first shows, and stays.
TEST_F(TestFunctions, KeyboardPicturesAreDrawnWhenFirstShown) {
  QLabel* toggle = In<QLabel>(onScreenKeyboard_.get(), "Image1");
  QLabel* lower = In<QLabel>(onScreenKeyboard_.get(), "Image2");
  QLabel* upper = In<QLabel>(onScreenKeyboard_.get(), "Image3");
  // Before the keyboard is first shown none of its three labels holds a picture.
  EXPECT_TRUE(toggle->pixmap().isNull());
  EXPECT_TRUE(lower->pixmap().isNull());
  EXPECT_TRUE(upper->pixmap().isNull());

  Trigger("N11");
  ASSERT_TRUE(onScreenKeyboard_->isVisible());
  EXPECT_FALSE(toggle->pixmap().isNull());
  // Each layer is drawn at its label's size.
  EXPECT_EQ(lower->pixmap().size(), lower->size());
  // The upper layer is not drawn until it is first shown.
  EXPECT_TRUE(upper->pixmap().isNull());

  QTest::mouseClick(toggle, Qt::LeftButton);
  ASSERT_TRUE(upper->isVisible());
  EXPECT_EQ(upper->pixmap().size(), upper->size());
  // cacheKey changes whenever a new pixmap is set, so an equal key later shows the picture was not
  // drawn again.
  const qint64 drawn = upper->pixmap().cacheKey();
  QTest::mouseClick(toggle, Qt::LeftButton);
  QTest::mouseClick(toggle, Qt::LeftButton);
  EXPECT_EQ(upper->pixmap().cacheKey(), drawn);
}

TEST_F(TestFunctions, EveryDialogTakesEnterAndEscape) {
  // The account dialog is not one the fixture holds, so this test makes its own.
  app::AccountDialog account(&form());
  struct Case {
    const char* name;
    std::function<QWidget*()> open;
    Qt::Key key;
    bool staysOpen;
    std::function<void()> check;  // what the key did besides
  };
  // Reads key 1's line-settings byte, the one the key line dialog stores.
  const auto storedByte = [this] { return Byte(0, qf40::field::kLineSettings); };
  const Case cases[] = {
      {"key line settings, Enter stores",
       [&] {
         Trigger("N8");
         keyLineDialog_->SetLists({7, 2, 1, 0});
         return keyLineDialog_.get();
       },
       Qt::Key_Return, false, [&] { EXPECT_EQ(storedByte(), 0x77); }},
      {"key line settings, Escape cancels",
       [&] {
         // Storing 0x58 first lets the check show that Escape dropped the {7, 2, 1, 0} set below.
         form().StoreLineSettingsByte(0x58);
         Trigger("N8");
         keyLineDialog_->SetLists({7, 2, 1, 0});
         return keyLineDialog_.get();
       },
       Qt::Key_Escape, false, [&] { EXPECT_EQ(storedByte(), 0x58); }},
      {"port line settings, Enter stores",
       [&] {
         portLineDialog_->SetLists({3, 0, 0, 1});
         portLineDialog_->ShowModal();
         return portLineDialog_.get();
       },
       Qt::Key_Enter, false, [&] { EXPECT_EQ(Port().BaudRate(), 4800u); }},
      {"port line settings, Escape cancels",
       [&] {
         // The port is reopened at the defaults first, so the 4800 the case before left is gone
         // and 19200 proves the cancel.
         Port().ClosePort();
         Port().OpenPort(qf40::kPortDefaults);
         portLineDialog_->SetLists({5, 0, 0, 1});
         portLineDialog_->ShowModal();
         return portLineDialog_.get();
       },
       Qt::Key_Escape, false, [&] { EXPECT_EQ(Port().BaudRate(), 19200u); }},
      {"test dialog, Enter empties its view",
       [&] {
         Trigger("N9");
         In<QLineEdit>(testDialog_.get(), "Edit9")->setText(QStringLiteral("x"));
         return testDialog_.get();
       },
       Qt::Key_Return, true, [&] { EXPECT_TRUE(Edit9().isEmpty()); }},
      {"test dialog, Escape closes it",
       [&] {
         Trigger("N9");
         return testDialog_.get();
       },
       Qt::Key_Escape, false, [&] { EXPECT_FALSE(testDialog_->Receiving()); }},
      {"account dialog, Enter is its OK",
       [&] {
         account.ShowModal();
         In<QLineEdit>(&account, "Edit1")->setText(QStringLiteral("tech"));
         return &account;
       },
       Qt::Key_Return, true,
       [&] { EXPECT_EQ(In<QLineEdit>(&account, "Edit1")->text(), QStringLiteral("tech")); }},
      {"account dialog, Escape closes it",
       [&] {
         account.ShowModal();
         return &account;
       },
       Qt::Key_Escape, false, [] {}},
      {"keyboard, Escape puts it away",
       [&] {
         Trigger("N11");
         return onScreenKeyboard_.get();
       },
       Qt::Key_Escape, false, [] {}},
      {"keyboard, Enter has no button to press",
       [&] {
         Trigger("N11");
         return onScreenKeyboard_.get();
       },
       Qt::Key_Return, true, [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* dialog = c.open();
    ASSERT_TRUE(dialog->isVisible());
    // Keys go to the focused child as they would in use; a dialog with no focused child gets the
    // key itself.
    QWidget* target = dialog->focusWidget() != nullptr ? dialog->focusWidget() : dialog;
    QTest::keyClick(target, c.key);
    EXPECT_EQ(dialog->isVisible(), c.staysOpen);
    c.check();
    // Each case closes its dialog, so the next one opens it afresh.
    dialog->close();
  }
}

TEST_F(TestFunctions, KeyboardWritesLabelsInAsciiMode) {
  // ASCII mode is set before the new project, so the project starts in that mode.
  Trigger("ASCII1");
  NewProject(0);
  Trigger("N11");
  ClickCell(60);
  QLabel* lower = In<QLabel>(onScreenKeyboard_.get(), "Image2");
  // In ASCII mode the keyboard writes the key's label, as it stands here, rather than a hex code.
  QTest::mouseRelease(lower, Qt::LeftButton, {}, {10, 150});  // Crtl
  QTest::mouseRelease(lower, Qt::LeftButton, {}, {200, 150});
  EXPECT_EQ(DataCell(60)->text(), QStringLiteral("Crtl"));
  EXPECT_EQ(DataCell(61)->text(), QStringLiteral(" Space"));
}

}  // namespace
}  // namespace test
