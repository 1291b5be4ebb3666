// The port menu and the upload dialog of the real window, uploading to the panel simulator on
// a pseudo-terminal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/EventsWaiting.h"
#include "app/ScratchSettings.h"
#include "app/ScriptedDialogs.h"
#include "app/dialogs/UploadDialog.h"
#include "app/window/EditorWindow.h"
#include "link/serial_link.h"
#include "protocol/clock.h"
#include "protocol/upload_frames.h"
#include "sim/sim_process.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using test::EventuallyWithEvents;
constexpr std::chrono::milliseconds kUploadTimeout{30000};

// Fixture for every test here: StartEditor builds a simulated panel on a pseudo-terminal, a real
// port, link and editor window, and the upload dialog parented to that window; TearDown takes them
// down again.
class UploadDialogTest : public ::testing::Test {
 protected:
  // Open menus are hidden and a still-visible dialog is ended first, so no modal event loop or
  // popup outlives the test; done(0) returns from the dialog's exec.
  void TearDown() override {
    if (form_) {
      for (QMenu* menu : form_->findChildren<QMenu*>()) menu->hide();
      if (upload_ && upload_->isVisible()) upload_->done(0);
    }
    // Runs the close and hide events queued above before the script check and the deletions.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs_.ScriptUsed()) << "scripted answers left unused";
    // The dialog goes before the window: the window is the dialog's Qt parent, and deleting the
    // window first would delete the dialog under upload_.
    upload_.reset();
    form_.reset();
    port_.reset();
    ::unsetenv("QF40_COM1");
    ::unsetenv("QF40_COM8");
  }

  // The editor with COM1 on a simulated panel that behaves as `faults` say.
  void StartEditor(std::vector<std::string> faults = {}) {
    // One folder per process id, so runs in other processes write their own frames.bin.
    dir_ =
        std::filesystem::temp_directory_path() / ("qf40-upload-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // The record from an earlier run is removed so Recorded() holds only this test's frames;
    // remove() on a missing file just returns false.
    std::filesystem::remove(Record());
    // The simulator is told where to record every byte it receives, after whatever fault options
    // the test passed.
    faults.insert(faults.end(), {"--record", Record()});
    sim_ = std::make_unique<qf40::panelsim::test::SimProcess>(dir_.string(), faults);
    // The simulator's first output line is its pseudo-terminal device; an empty line means it did
    // not start, and its error output is shown.
    const std::string device = sim_->FirstLine();
    ASSERT_FALSE(device.empty()) << sim_->ErrorOutput();
    ::setenv("QF40_COM1", device.c_str(), 1);
    port_ = std::make_unique<qf40::serial::SerialPort>();
    link_ = std::make_unique<qf40::SerialLink>(*port_);
    form_ =
        std::make_unique<app::EditorWindow>(*port_, *link_, clock_, dialogs_, settings_.Settings());
    // The dialog shares the window's link, clock and scripted dialogs, so upload answers and
    // questions go through dialogs_.
    upload_ = std::make_unique<app::UploadDialog>(*form_, *link_, clock_, dialogs_, form_.get());
    form_->SetUploadDialog(upload_.get());
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }

  std::string Record() const { return (dir_ / "frames.bin").string(); }
  // Reads the whole record; a file that cannot be opened gives an empty vector.
  Bytes Recorded() const {
    std::ifstream in(Record(), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  // Looks a child up by object name; a missing child records a test failure and returns null.
  template <typename T>
  T* Control(QObject* parent, const char* name) {
    T* control = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << "no control " << name;
    return control;
  }
  QAction* Item(const char* name) { return Control<QAction>(form_.get(), name); }
  QString Status() { return Control<QLabel>(upload_.get(), "Label1")->text(); }
  int Progress() { return Control<QProgressBar>(upload_.get(), "ProgressBar1")->value(); }
  QPushButton* OkButton() { return Control<QPushButton>(upload_.get(), "Button1"); }

  // "載入" as the user chooses it: the dialog shows modally until it is closed.
  void ChooseUpload() {
    // The upload item must be enabled, which needs an open port and a layout.
    ASSERT_TRUE(Item("N3")->isEnabled());
    Item("N3")->trigger();
    // The trigger starts the modal dialog, so the test waits with events running until it shows.
    ASSERT_TRUE(EventuallyWithEvents([&] { return upload_->isVisible(); }));
    EXPECT_TRUE(upload_->isModal());
  }

  ScriptedDialogs dialogs_;
  test::ScratchSettings settings_;
  std::filesystem::path dir_;
  std::unique_ptr<qf40::panelsim::test::SimProcess> sim_;
  std::unique_ptr<qf40::serial::SerialPort> port_;
  std::unique_ptr<qf40::SerialLink> link_;
  qf40::protocol::SteadyClock clock_;
  std::unique_ptr<app::EditorWindow> form_;
  std::unique_ptr<app::UploadDialog> upload_;
};

TEST_F(UploadDialogTest, UploadsTheTableKeepsThePanelHeaderAndLeavesTheProjectUnchanged) {
  StartEditor();
  // A fresh 3 x 4 project gives a table to upload.
  Item("N3x43")->trigger();  // File > New > 3 x 4
  ASSERT_TRUE(Item("N3")->isEnabled());
  // Table and frame values are taken before the upload, to build the frames the panel should have
  // got.
  const qf40::KeyTable before = form_->KeyTable();
  const qf40::protocol::SlotFrameValues values = form_->UploadFrameValues();

  ChooseUpload();
  EXPECT_EQ(upload_->windowTitle(), QStringLiteral("Message"));
  EXPECT_EQ(upload_->size(), QSize(270, 124));
  ASSERT_TRUE(
      EventuallyWithEvents([&] { return Status() == QStringLiteral("載入成功"); }, kUploadTimeout))
      << Status().toStdString();
  // 64 is the slot count: every slot frame was answered.
  EXPECT_EQ(Progress(), 64);
  ASSERT_TRUE(EventuallyWithEvents([&] { return OkButton()->isVisible(); }));
  QTest::mouseClick(OkButton(), Qt::LeftButton);
  ASSERT_TRUE(EventuallyWithEvents([&] { return !upload_->isVisible(); }));
  // isVisibleTo checks the button's own hidden state within the dialog, which survives the dialog
  // being hidden.
  EXPECT_FALSE(OkButton()->isVisibleTo(upload_.get())) << "hidden for the next showing";
  EXPECT_FALSE(form_->Session().Changed());

  // The panel got the handshake and 64 slot frames of the table, slot 63 with its own header.
  const Bytes recorded = Recorded();
  // The record is one 116-byte handshake frame followed by 64 slot frames of 116 bytes: 65 x 116 =
  // 7540 bytes.
  ASSERT_EQ(recorded.size(), 65u * 116u);
  // Bytes 6 to 27 of the last slot frame, at 64 x 116, are the 22 header bytes sent; the window's
  // header record must hold the same bytes from index 2.
  const Bytes answerHead(recorded.begin() + 64 * 116 + 6, recorded.begin() + 64 * 116 + 28);
  const qf40::ConstRecordView header = form_->KeyTable().record(qf40::kHeaderSlot);
  EXPECT_EQ(header[0], 1);
  EXPECT_EQ(Bytes(header.begin() + 2, header.begin() + 24), answerHead);
  EXPECT_EQ(header[9], 'K');  // the identity the panel reported
  for (int slot = 0; slot < 63; ++slot) {
    EXPECT_EQ(form_->KeyTable().record(slot)[0], before.record(slot)[0]);
    qf40::protocol::UploadFrame frame{};
    qf40::protocol::BuildSlotFrame(before.record(slot), slot, values, frame);
    // Slot n sits at (n + 1) x 116, after the handshake; slot 0 is bytes 116 to 231.
    const Bytes sent(recorded.begin() + (slot + 1) * 116, recorded.begin() + (slot + 2) * 116);
    EXPECT_EQ(sent, Bytes(frame.begin(), frame.end())) << "slot " << slot;
  }
}

// The panel gets what the window shows: cells typed into and not stored are asked about first;
// "取消" sends nothing, "是" stores the key as "儲存" does and then uploads it.
TEST_F(UploadDialogTest, TypedCellsAreAskedAboutBeforeThePanelGetsThem) {
  StartEditor();
  Item("N3x43")->trigger();
  // Data cell 1 is the second cell shown; the asked text below names it key 1.
  QLineEdit* cell = form_->DataCells()[1];
  cell->setFocus();
  QTest::keyClicks(cell, QStringLiteral("39"));
  ASSERT_TRUE(form_->Session().KeyEditPending());

  // Answering Cancel must stop before the dialog opens.
  dialogs_.AnswerChoice(app::Dialogs::Answer::Cancel);
  Item("N3")->trigger();
  // Exactly one question, about the unsaved key.
  ASSERT_EQ(dialogs_.calls().size(), 1u);
  EXPECT_EQ(dialogs_.calls()[0].text, QStringLiteral("是否儲存按鍵 1 的變更?"));
  QCoreApplication::processEvents();
  EXPECT_FALSE(upload_->isVisible()) << "cancelled: no upload";
  EXPECT_TRUE(Recorded().empty());
  // Cancelling keeps the typed text in the cell.
  EXPECT_EQ(cell->text(), QStringLiteral("39"));

  // Clears the recorded calls and answers before scripting Yes.
  dialogs_.Reset();
  dialogs_.AnswerChoice(app::Dialogs::Answer::Yes);
  ChooseUpload();
  ASSERT_TRUE(
      EventuallyWithEvents([&] { return Status() == QStringLiteral("載入成功"); }, kUploadTimeout))
      << Status().toStdString();
  // The typed "39" is stored as the byte 0x39 at data byte 1 of slot 0.
  ASSERT_EQ(form_->KeyTable().at(0, qf40::field::kDataBytes + 1), 0x39);
  qf40::protocol::UploadFrame frame{};
  qf40::protocol::BuildSlotFrame(form_->KeyTable().record(0), 0, form_->UploadFrameValues(), frame);
  const Bytes recorded = Recorded();
  // Only the handshake and slot 0 are compared, at 116 to 231.
  ASSERT_GE(recorded.size(), 2u * 116u);
  EXPECT_EQ(Bytes(recorded.begin() + 116, recorded.begin() + 2 * 116),
            Bytes(frame.begin(), frame.end()));
  QTest::mouseClick(OkButton(), Qt::LeftButton);
  ASSERT_TRUE(EventuallyWithEvents([&] { return !upload_->isVisible(); }));
}

TEST_F(UploadDialogTest, RefusedSlotEndsWithFailureAndTheOkButton) {
  // The simulator refuses a frame as this fault option says; the tests below expect the progress
  // to stop at 2.
  StartEditor({"--nak-at", "3:2"});
  Item("N3x43")->trigger();
  ChooseUpload();
  ASSERT_TRUE(EventuallyWithEvents([&] { return Status() == QStringLiteral("載入失敗!!"); },
                                   kUploadTimeout))
      << Status().toStdString();
  EXPECT_EQ(Progress(), 2);
  EXPECT_TRUE(Control<QProgressBar>(upload_.get(), "ProgressBar1")->isVisible());
  ASSERT_TRUE(EventuallyWithEvents([&] { return OkButton()->isVisible(); }));
  // The handshake went through before the refusal.
  EXPECT_TRUE(upload_->HandshakePassed());
  QTest::mouseClick(OkButton(), Qt::LeftButton);
  ASSERT_TRUE(EventuallyWithEvents([&] { return !upload_->isVisible(); }));
  // A failed upload leaves the header slot's first byte at 1 and the project unchanged.
  EXPECT_EQ(form_->KeyTable().at(qf40::kHeaderSlot, 0), 1);
  EXPECT_FALSE(form_->Session().Changed());
}

TEST_F(UploadDialogTest, HangUpEndsNamingTheLostPortBesideThePortsOwnMessage) {
  // The simulator drops the line as this option says, partway through the slots.
  StartEditor({"--hangup-at", "4"});
  Item("N3x43")->trigger();
  // The port's own message about the lost device is the one dialog call expected.
  dialogs_.ExpectMessage();  // the port tells of the lost device
  ChooseUpload();
  // The status names the device path behind COM1, read back from the variable StartEditor set.
  const QString lost =
      QStringLiteral("連接埠已中斷: ") + QString::fromLocal8Bit(::getenv("QF40_COM1"));
  ASSERT_TRUE(EventuallyWithEvents([&] { return Status().startsWith(lost); }, kUploadTimeout))
      << Status().toStdString();
  ASSERT_TRUE(EventuallyWithEvents([&] { return OkButton()->isVisible(); }));
  EXPECT_TRUE(EventuallyWithEvents([&] { return dialogs_.calls().size() == 1u; }));
  EXPECT_FALSE(Status().contains(QStringLiteral("無回應"))) << "no silent panel: the port went";
  // The status carries the same slot count as the bar, e.g. "4/64 格" when the bar shows 4.
  EXPECT_TRUE(Status().contains(QStringLiteral("%1/64 格").arg(Progress())))
      << Status().toStdString();
  // The count and every line of the text stay above the OK button.
  auto* bar = Control<QProgressBar>(upload_.get(), "ProgressBar1");
  EXPECT_TRUE(bar->isVisible());
  EXPECT_GT(Progress(), 0) << "the slots that went in before the device was lost";
  auto* label = Control<QLabel>(upload_.get(), "Label1");
  // Layout checks: label above bar, bar above the OK button, button inside the dialog.
  EXPECT_LE(label->geometry().bottom(), bar->geometry().top());
  EXPECT_LT(bar->geometry().bottom(), OkButton()->geometry().top());
  EXPECT_LE(OkButton()->geometry().bottom(), upload_->height());
  // The label is tall enough for two text lines, with two pixels of slack.
  EXPECT_GE(label->height(), 2 * label->fontMetrics().lineSpacing() - 2);
  QTest::mouseClick(OkButton(), Qt::LeftButton);
}

TEST_F(UploadDialogTest, StoppingAsksFirstThenKeepsTheCountInView) {
  // Slowed answers keep the upload running long enough for Escape to land in the middle.
  StartEditor({"--answer-delay", "150"});
  Item("N3x43")->trigger();
  ChooseUpload();
  ASSERT_TRUE(EventuallyWithEvents([&] { return Progress() >= 2; }, kUploadTimeout));
  // False answers "go on" to the stop question that Escape raises.
  dialogs_.AnswerQuestion(false);  // go on
  QTest::keyClick(upload_.get(), Qt::Key_Escape);
  ASSERT_EQ(dialogs_.calls().size(), 1u);
  EXPECT_EQ(dialogs_.calls()[0].title, QStringLiteral("訊息"));
  EXPECT_TRUE(dialogs_.calls()[0].text.startsWith(QStringLiteral("停止載入? 面板只收到 ")))
      << dialogs_.calls()[0].text.toStdString();
  EXPECT_TRUE(dialogs_.calls()[0].text.endsWith(QStringLiteral("/64 格")));
  // Going on leaves the upload running.
  EXPECT_TRUE(upload_->Uploading());

  dialogs_.AnswerQuestion(true);  // stop
  // Closing asks the same question; true stops the upload, but the dialog stays shown with the
  // result.
  upload_->close();
  ASSERT_TRUE(EventuallyWithEvents([&] { return Status() == QStringLiteral("載入已停止"); },
                                   kUploadTimeout))
      << Status().toStdString();
  EXPECT_TRUE(upload_->isVisible()) << "the dialog stays until the user closes it";
  EXPECT_FALSE(upload_->Uploading());
  const int kept = Progress();
  EXPECT_GE(kept, 2);
  EXPECT_LT(kept, 64);
  EXPECT_TRUE(Control<QProgressBar>(upload_.get(), "ProgressBar1")->isVisible());
  ASSERT_TRUE(EventuallyWithEvents([&] { return OkButton()->isVisible(); }));
  const std::size_t sent = Recorded().size();
  // Handshake plus the kept slots: with 5 kept, 6 x 116 = 696 bytes.
  EXPECT_EQ(sent, (1u + static_cast<std::size_t>(kept)) * 116u) << "no frame after the stop";
  // 400 ms is well past the 150 ms answer delay, so a frame sent after the stop would show up.
  QTest::qWait(400);  // nothing more goes out after the stop
  EXPECT_EQ(Recorded().size(), sent);
  QTest::mouseClick(OkButton(), Qt::LeftButton);
  ASSERT_TRUE(EventuallyWithEvents([&] { return !upload_->isVisible(); }));
}

// The question counted slots of an upload that went on underneath: once the upload is over it
// would ask to stop what has already ended, with a count no longer true.
TEST_F(UploadDialogTest, AStopQuestionOpenWhenTheUploadEndsIsClosedAndTheResultShown) {
  StartEditor();
  Item("N3x43")->trigger();
  ChooseUpload();
  ASSERT_TRUE(EventuallyWithEvents([&] { return Progress() >= 2; }, kUploadTimeout));
  // The scripted question stays open until the program closes it or the timeout passes.
  dialogs_.HoldQuestion(kUploadTimeout);
  // keyClick returns only when the held question is gone, which here happens when the upload ends
  // underneath it.
  QTest::keyClick(upload_.get(), Qt::Key_Escape);  // returns once the question is gone
  ASSERT_EQ(dialogs_.calls().size(), 1u);
  EXPECT_TRUE(dialogs_.calls()[0].text.startsWith(QStringLiteral("停止載入? ")));
  EXPECT_TRUE(dialogs_.calls()[0].closedByProgram) << "left open after the upload ended";
  EXPECT_FALSE(upload_->Uploading());
  EXPECT_EQ(Status(), QStringLiteral("載入成功"));
  EXPECT_EQ(Progress(), 64);
  // The full 65 x 116 bytes: the open question did not pause or stop the upload.
  EXPECT_EQ(Recorded().size(), 65u * 116u) << "the whole table went in";
  ASSERT_TRUE(EventuallyWithEvents([&] { return OkButton()->isVisible(); }));
  QTest::mouseClick(OkButton(), Qt::LeftButton);
  ASSERT_TRUE(EventuallyWithEvents([&] { return !upload_->isVisible(); }));
}

TEST_F(UploadDialogTest, PortMenuChecksOnePortAndEnablesTheUpload) {
  StartEditor();
  Item("N3x43")->trigger();
  QMenu* popup = Control<QMenu>(form_.get(), "PopupMenu2");
  // Triggering COM1 shows the popup with the port entries.
  Item("COM1")->trigger();
  ASSERT_TRUE(EventuallyWithEvents([&] { return popup->isVisible(); }));
  // COM21's tool tip names /dev/ttyS1.
  EXPECT_TRUE(Item("COM21")->toolTip().contains(QStringLiteral("/dev/ttyS1")));
  for (QAction* item : popup->actions()) {
    EXPECT_FALSE(item->toolTip().contains(QStringLiteral("QF40_")))
        << "no tool tip asks for an environment variable: " << item->toolTip().toStdString();
  }
  // COM11's tool tip names the pseudo-terminal device set for COM1.
  EXPECT_TRUE(Item("COM11")->toolTip().contains(QString::fromLocal8Bit(::getenv("QF40_COM1"))));
  popup->hide();

  // N14 becomes the only checked entry, closes the port and disables the upload.
  Item("N14")->trigger();
  EXPECT_TRUE(Item("N14")->isChecked());
  EXPECT_FALSE(Item("COM11")->isChecked());
  EXPECT_FALSE(Item("N3")->isEnabled());
  EXPECT_FALSE(port_->IsOpen());

  // COM11 opens port number 1 at 19200 baud and enables the upload again.
  Item("COM11")->trigger();
  EXPECT_TRUE(port_->IsOpen());
  EXPECT_EQ(port_->CurrentPortNumber(), 1);
  EXPECT_TRUE(Item("COM11")->isChecked());
  EXPECT_FALSE(Item("N14")->isChecked());
  EXPECT_TRUE(Item("N3")->isEnabled());
  EXPECT_EQ(port_->BaudRate(), 19200u);
}

TEST_F(UploadDialogTest, FailedOpenSaysWhyAndWhichDeviceTheComPortIs) {
  StartEditor();
  ::setenv("QF40_COM8", (dir_ / "no-such-adapter").c_str(), 1);
  // Two messages are expected from the failed open, in this order.
  dialogs_.ExpectMessage();  // "Can't open ..."
  dialogs_.ExpectMessage();  // "無法開啟 COM 連接埠"
  Item("COM81")->trigger();
  ASSERT_TRUE(EventuallyWithEvents([&] { return dialogs_.calls().size() == 2u; }));
  EXPECT_EQ(dialogs_.calls()[0].text,
            QString::fromStdString("Can't open " + (dir_ / "no-such-adapter").string() + "!"));
  for (const ScriptedDialogs::Call& call : dialogs_.calls()) {
    // Both messages give the reason first, then point to 「其他連接埠...」, and neither names the
    // environment variable.
    EXPECT_TRUE(call.detail.startsWith(QStringLiteral("原因：找不到此裝置\n")))
        << call.detail.toStdString();
    EXPECT_TRUE(call.detail.contains(QStringLiteral("「其他連接埠...」")));
    EXPECT_FALSE(call.detail.contains(QStringLiteral("QF40_")));
  }
  auto* status = Control<QLabel>(form_.get(), "PortStatus");
  EXPECT_TRUE(status->text().contains(QStringLiteral("COM8"))) << status->text().toStdString();
  // The entry stays checked even though the open failed.
  EXPECT_TRUE(Item("COM81")->isChecked()) << "checked whether or not the open succeeded";
  EXPECT_FALSE(Item("N3")->isEnabled()) << "no layout yet: nothing to upload";
  Item("N3x43")->trigger();
  // Even with a layout chosen, no open port keeps the upload disabled.
  EXPECT_FALSE(Item("N3")->isEnabled()) << "nothing to upload through";
  Item("COM11")->trigger();
  // Switching to the working COM1 entry opens a port and enables the upload.
  EXPECT_TRUE(Item("N3")->isEnabled());
}

}  // namespace
