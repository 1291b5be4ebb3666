// The hidden test functions driven through the real widgets: test transmit, the line-settings
// dialogs, the test dialog answering a panel, and the on-screen keyboard.
#include <QLabel>
#include <QTextEdit>
#include <thread>

#include "app/BandRate.h"
#include "app/ChanelSetup.h"
#include "app/EditorFixture.h"
#include "app/EventsWaiting.h"
#include "app/Keyboard.h"
#include "app/Test.h"
#include "support/bytes.h"
#include "support/com_port_variable.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"
#include "support/waiting.h"

namespace test {
namespace {

using namespace std::chrono_literals;
namespace st = qf40::test_support;
using st::Bytes;

// The request a device receives. The press reopens the port, which hangs the line up for a
// moment: a read cut short by that goes on until the whole request is there.
Bytes ReadRequest(st::PseudoTerminal& terminal, std::size_t count) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  Bytes got;
  while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
    const Bytes more = terminal.Read(count - got.size(), 200ms);
    got.insert(got.end(), more.begin(), more.end());
    if (more.empty()) std::this_thread::sleep_for(2ms);
  }
  return got;
}

// An editor with all its dialogs, whose COM1 is a terminal the test plays the device on.
class TestFunctions : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    device_ = std::make_unique<st::ComPortVariable>(1, terminal_.SlavePath());
    form3_ = std::make_unique<TForm3>(form(), &form());
    form2_ = std::make_unique<TForm2>(form(), dialogs, &form());
    form6_ = std::make_unique<TForm6>(form().Port(), &form());
    form4_ = std::make_unique<TForm4>(form(), &form());
    form().SetTestDialog(form3_.get());
    form().SetLineSettingsDialog(form2_.get());
    form().SetKeyboard(form4_.get());
    form3_->SetBaudDialog(form6_.get());
    form6_->SetBaudDisplay([this](const QString& baud) { form3_->SetBaudText(baud); });
    form().Port().ClosePort();
    form().Port().OpenPort(qf40::kPortDefaults);  // now on the test's terminal
    NewProject(0);                                // key 1 current
  }
  void TearDown() override {
    form3_->close();
    form4_.reset();
    form6_.reset();
    form2_.reset();
    form3_.reset();
    EditorTest::TearDown();
  }

  void SetCells(const std::vector<const char*>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      DataCell(static_cast<int>(i))->setText(QString::fromLatin1(texts[i]));
    }
  }
  void PressSend() { QTest::mousePress(Button(3), Qt::LeftButton); }
  void ReleaseSend() { QTest::mouseRelease(Button(3), Qt::LeftButton); }
  template <typename T>
  T* In(QWidget* dialog, const char* name) {
    T* control = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // The test dialog's match line and the arrived-bytes box.
  QString Edit9() { return In<QLineEdit>(form3_.get(), "Edit9")->text(); }
  QString Arrived() { return In<QTextEdit>(form3_.get(), "RichEdit1")->toPlainText(); }

  st::PseudoTerminal terminal_;
  std::unique_ptr<st::ComPortVariable> device_;
  std::unique_ptr<TForm3> form3_;
  std::unique_ptr<TForm2> form2_;
  std::unique_ptr<TForm6> form6_;
  std::unique_ptr<TForm4> form4_;
};

TEST_F(TestFunctions, HiddenEntriesStayHiddenInTheShippedWindow) {
  EXPECT_FALSE(Item("N9")->isVisible());
  EXPECT_FALSE(Item("N11")->isVisible());
  EXPECT_FALSE(Item("N8")->isVisible());
}

TEST_F(TestFunctions, HoldFrameOnPressAndReleaseFrameOnRelease) {
  SetCells({"0A", "AA", "A0", "05", "0C", "00", "FE", "33"});
  List(3)->setCurrentIndex(1);
  PressSend();
  EXPECT_EQ(terminal_.Read(9), (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFE, 0x33, 0xFF}));
  ReleaseSend();
  EXPECT_EQ(terminal_.Read(9), (Bytes{0x0A, 0xAA, 0xA0, 0x05, 0x0C, 0x00, 0xFC, 0x00, 0xFF}));
  EXPECT_TRUE(Edit(118)->text().isEmpty());
  EXPECT_EQ(form().Port().BaudRate(), 19200u);
}

TEST_F(TestFunctions, AnswerShowsWhileHeldAtTheTestBaud) {
  SetCells({"03", "41", "42", "43", "FF", "FF"});
  List(3)->setCurrentIndex(0);
  List(1)->setCurrentIndex(8);  // 38400
  std::thread device([&] {
    if (ReadRequest(terminal_, 6).size() == 6) terminal_.Write({0x0A, 0xFF, 0x01});
  });
  PressSend();
  device.join();
  EXPECT_EQ(form().Port().BaudRate(), 38400u);
  // The answer counts when it came within the 100 ms wait.
  EXPECT_EQ(Edit(118)->text(), QStringLiteral("0AFF01"));
  ReleaseSend();
  EXPECT_TRUE(Edit(118)->text().isEmpty());
  EXPECT_EQ(form().Port().BaudRate(), 19200u);
}

TEST_F(TestFunctions, ReadAdjustWriteShowsTheValueInBothModesAndWritesItBack) {
  SetCells({"52", "31"});
  List(3)->setCurrentIndex(1);
  Box(4)->setChecked(true);
  List(4)->setCurrentIndex(1);
  std::thread device([&] {
    if (ReadRequest(terminal_, 2).size() == 2) {
      // The whole request first: an answer racing the sender's reset of the count is lost.
      terminal_.ReadFor(10ms);
      terminal_.Write({0x01, 0x02, 0x03, 0x02, '0', '1', 'R', '0', '1', '7', 'F', 0x03});
    }
  });
  PressSend();
  device.join();
  EXPECT_EQ(Edit(118)->text(), QStringLiteral("128"));
  EXPECT_EQ(terminal_.Read(9), (Bytes{0x02, '0', '1', 'W', '0', '1', '8', '0', 0x03}));
  ReleaseSend();
}

TEST_F(TestFunctions, RepetitionSendsEveryIntervalUntilRelease) {
  SetCells({"11", "22"});
  List(3)->setCurrentIndex(3);  // every 100 ms
  PressSend();
  EXPECT_TRUE(terminal_.ReadAvailable().empty());  // nothing at the press itself
  Bytes received;
  const auto take = [&] {
    const Bytes more = terminal_.ReadAvailable();
    received.insert(received.end(), more.begin(), more.end());
    return received.size();
  };
  ASSERT_TRUE(EventuallyWithEvents([&] { return take() >= 6; }));  // three frames
  ReleaseSend();
  QTest::qWait(300);  // a timer left running would send within this
  take();
  ASSERT_EQ(received.size() % 2, 0u);
  for (std::size_t i = 0; i < received.size(); i += 2) {
    EXPECT_EQ(received[i], 0x11);
    EXPECT_EQ(received[i + 1], 0x22);
  }
  EXPECT_TRUE(terminal_.ReadAvailable().empty());
}

TEST_F(TestFunctions, KeyLineSettingsDialogShowsAndStoresTheByte) {
  form().KeyTable().at(0, qf40::field::kLineSettings) = 0x58;
  Trigger("N8");
  ASSERT_TRUE(form2_->isVisible());
  EXPECT_EQ(form2_->Lists(), (qf40::LineSettingsLists{5, 0, 0, 1}));  // 9600, none, 8, 1 bit
  form2_->SetLists({7, 2, 1, 0});                                     // 19200, even, 7 bits, 2 bits
  QTest::mouseClick(In<QPushButton>(form2_.get(), "Button1"), Qt::LeftButton);
  EXPECT_EQ(Byte(0, qf40::field::kLineSettings), 0x77);
  EXPECT_FALSE(form2_->isVisible());
  EXPECT_FALSE(form().Changed());
}

TEST_F(TestFunctions, KeyLineSettingsDialogRefusesWithoutBaud) {
  form().KeyTable().at(0, qf40::field::kLineSettings) = 0xA0;  // baud code 10: no item
  Trigger("N8");
  EXPECT_EQ(form2_->BaudList()->currentIndex(), -1);
  dialogs.ExpectMessage();
  QTest::mouseClick(In<QPushButton>(form2_.get(), "Button1"), Qt::LeftButton);
  ASSERT_EQ(dialogs.calls().size(), 1u);
  EXPECT_EQ(dialogs.calls()[0].title, QStringLiteral("Error"));
  EXPECT_EQ(dialogs.calls()[0].text, QStringLiteral("请选择鲍率"));
  EXPECT_TRUE(form2_->isVisible());
  EXPECT_EQ(Byte(0, qf40::field::kLineSettings), 0xA0);
  form2_->close();
}

TEST_F(TestFunctions, BaudDialogReopensThePortAndShowsTheBaud) {
  Trigger("N9");
  QTest::mouseClick(In<QPushButton>(form3_.get(), "Button2"), Qt::LeftButton);
  ASSERT_TRUE(form6_->isVisible());
  form6_->SetLists({3, 0, 0, 0});  // 4800, two stop bits
  QTest::mouseClick(In<QPushButton>(form6_.get(), "Button1"), Qt::LeftButton);
  EXPECT_EQ(In<QLineEdit>(form3_.get(), "Edit2")->text(), QStringLiteral("4800"));
  EXPECT_EQ(form().Port().BaudRate(), 4800u);
  form3_->close();
  EXPECT_EQ(form().Port().BaudRate(), 19200u);
}

TEST_F(TestFunctions, TestDialogAnswersAPressedKeyOnceWithinASecond) {
  form().KeyTable().at(0, qf40::field::kDataBytes) = 0x03;
  const std::uint8_t tx[] = {0x03, 0x31, 0x32, 0x33};
  const std::uint8_t rx[] = {0x02, 0x4F, 0x4B};
  std::copy(std::begin(tx), std::end(tx), form().KeyTable().record(0).begin() + 8);
  std::copy(std::begin(rx), std::end(rx), form().KeyTable().record(0).begin() + 56);
  List(1)->setCurrentIndex(7);  // the dialog keeps 19200
  Trigger("N9");
  ASSERT_TRUE(form3_->Receiving());
  terminal_.Write({0x03, 0x31, 0x32, 0x33});
  Bytes reply;
  ASSERT_TRUE(EventuallyWithEvents([&] { return !(reply = terminal_.ReadAvailable()).empty(); }));
  EXPECT_EQ(reply, (Bytes{0x02, 0x4F, 0x4B}));
  EXPECT_TRUE(EventuallyWithEvents([&] { return Edit9() == QStringLiteral("02 4F 4B "); }))
      << Edit9().toStdString();
  EXPECT_EQ(In<QLineEdit>(form3_.get(), "Edit1")->text(), QStringLiteral("0"));
  EXPECT_EQ(Arrived(), QStringLiteral("03 31 32 33 "));

  terminal_.Write({0x03, 0x31, 0x32, 0x33});  // within the second: shown, not answered
  EXPECT_TRUE(EventuallyWithEvents([&] {
    return Arrived() == QStringLiteral("03 31 32 33 \n,\n03 31 32 33 ");
  })) << Arrived().toStdString();
  EXPECT_TRUE(terminal_.ReadAvailable().empty());

  QTest::qWait(1100);  // the reply window closes
  terminal_.Write({0x03, 0x31, 0x32, 0x33});
  ASSERT_TRUE(EventuallyWithEvents([&] { return !(reply = terminal_.ReadAvailable()).empty(); }));
  EXPECT_EQ(reply, (Bytes{0x02, 0x4F, 0x4B}));

  terminal_.Write({0x77});
  EXPECT_TRUE(EventuallyWithEvents([&] { return Edit9() == QStringLiteral("测试数据正确     "); }))
      << Edit9().toStdString();
  form3_->close();
  EXPECT_FALSE(form3_->Receiving());
}

TEST_F(TestFunctions, OpeningAndClosingTheTestDialogWhileBytesArrive) {
  std::atomic<bool> feeding{true};
  std::thread feeder([&] {
    while (feeding) {
      terminal_.Write({0x03, 0x31});
      std::this_thread::sleep_for(5ms);
    }
  });
  for (int round = 0; round < 100; ++round) {
    Trigger("N9");
    QTest::qWait(round % 5 * 10);
    form3_->close();
  }
  feeding = false;
  feeder.join();
  EXPECT_FALSE(form3_->Receiving());
}

TEST_F(TestFunctions, KeyboardWritesCodesOrLabelsAndAdvances) {
  Trigger("N11");
  ASSERT_TRUE(form4_->isVisible());
  QLabel* lower = In<QLabel>(form4_.get(), "Image2");
  QLabel* upper = In<QLabel>(form4_.get(), "Image3");
  ClickCell(0);
  struct Case {
    bool toggleFirst;
    QPoint at;
    const char* written;  // nullptr: nothing
  };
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
  int focused = 0;
  for (const Case& c : cases) {
    if (c.toggleFirst) QTest::mouseClick(In<QLabel>(form4_.get(), "Image1"), Qt::LeftButton);
    QLabel* shown = form4_->Layer() == 0 ? lower : upper;
    ASSERT_TRUE(shown->isVisible());
    QTest::mouseRelease(shown, Qt::LeftButton, {}, c.at);
    if (c.written == nullptr) {
      EXPECT_EQ(form().FocusedCell(), focused) << c.at.x() << "," << c.at.y();
      continue;
    }
    EXPECT_EQ(DataCell(focused)->text(), QString::fromLatin1(c.written));
    EXPECT_EQ(form().FocusedCell(), ++focused);
  }
  form4_->close();
  EXPECT_FALSE(form4_->isVisible());
}

TEST_F(TestFunctions, KeyboardWritesLabelsInAsciiMode) {
  Trigger("ASCII1");
  NewProject(0);
  Trigger("N11");
  ClickCell(60);
  QLabel* lower = In<QLabel>(form4_.get(), "Image2");
  QTest::mouseRelease(lower, Qt::LeftButton, {}, {10, 150});  // Crtl
  QTest::mouseRelease(lower, Qt::LeftButton, {}, {200, 150});
  EXPECT_EQ(DataCell(60)->text(), QStringLiteral("Crtl"));
  EXPECT_EQ(DataCell(61)->text(), QStringLiteral(" Space"));
}

}  // namespace
}  // namespace test
