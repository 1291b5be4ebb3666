// Choosing any serial device from the window, the port remembered between runs, the start-up
// port that is missing or busy, a device lost while open, and what the window says about each.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/EventsWaiting.h"
#include "app/ScriptedDialogs.h"
#include "app/desktop/EditorSettings.h"
#include "app/dialogs/OtherPortDialog.h"
#include "app/dialogs/PortLineSettingsDialog.h"
#include "app/dialogs/TestDialog.h"
#include "app/texts/PortTexts.h"
#include "app/window/EditorWindow.h"
#include "link/serial_link.h"
#include "protocol/clock.h"
#include "serial/serial_port.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"

namespace {

using app::EditorWindow;
using qf40::serial::OpenFailure;
using qf40::serial::PortMessage;
using qf40::test_support::PseudoTerminal;
using qf40::test_support::TempDir;
using test::EventuallyWithEvents;

// Sets or removes an environment variable for the life of the object.
class ScopedVariable {
 public:
  // Keeps the earlier value, if there was one, so the destructor can put it back; a nullopt value
  // unsets the variable for the object's life.
  ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
    if (const char* previous = ::getenv(name)) previous_ = previous;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  ~ScopedVariable() {
    // A variable that was unset before is unset again rather than left with the test's value.
    if (previous_) {
      ::setenv(name_.c_str(), previous_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  // A copy would restore the variable a second time on its own destruction, so copying is refused.
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Every item Ticked inspects; an expected tick in a test must be one of these names.
const char* const kPortItems[] = {"COM11", "COM21", "COM31", "COM41", "COM51",
                                  "COM61", "COM71", "COM81", "N14",   "OtherPort1"};

class PortChoice : public ::testing::Test {
 protected:
  void TearDown() override {
    // The window and its objects are taken down before the scripted answers are checked for
    // leftovers.
    Stop();
    EXPECT_TRUE(dialogs.ScriptUsed()) << "scripted answers left unused";
  }

  // The editor as the program starts it, with COM1's variable as `com1` says (none when empty)
  // and the settings file as the last run left it.
  void Start(const std::optional<std::string>& com1) {
    // emplace destroys an earlier ScopedVariable first, so a second Start restores QF40_COM1
    // before setting it anew.
    com1_.emplace("QF40_COM1", com1);
    // A fresh EditorSettings reads the file as the last Stop, Remember or test left it.
    settings_ = std::make_unique<app::EditorSettings>(SettingsFile());
    port_ = std::make_unique<qf40::serial::SerialPort>();
    link_ = std::make_unique<qf40::SerialLink>(*port_);
    // Built last from the objects above; Stop destroys them in reverse order, window first.
    form_ = std::make_unique<EditorWindow>(*port_, *link_, clock_, dialogs, *settings_);
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    QTest::qWait(50);  // what start-up queued has its turn
  }

  // The program ends.
  void Stop() {
    if (form_) {
      // Open menus and the other-port dialog are closed, and the resulting events handled, while
      // the window still exists.
      for (QMenu* menu : form_->findChildren<QMenu*>()) menu->hide();
      if (auto* dialog = form_->findChild<app::OtherPortDialog*>()) dialog->reject();
      QCoreApplication::processEvents();
    }
    // Reverse of Start: window, link, port, settings, and finally QF40_COM1 is restored.
    form_.reset();
    link_.reset();
    port_.reset();
    settings_.reset();
    com1_.reset();
  }

  QString SettingsFile() const { return folder_.filePath(QStringLiteral("qf40-editor.conf")); }
  void Remember(const std::string& device) {
    // A separate EditorSettings on the same file, so the value is on disk before the next Start
    // reads it.
    app::EditorSettings(SettingsFile()).SetLastPort(QString::fromStdString(device));
  }
  // Read through a new EditorSettings, so what counts is what the window wrote to the file.
  QString Remembered() const { return app::EditorSettings(SettingsFile()).LastPort(); }

  QAction* Item(const char* name) {
    auto* item = form_->findChild<QAction*>(QString::fromLatin1(name));
    // A missing item records a failure and still returns nullptr to the caller.
    EXPECT_NE(item, nullptr) << name;
    return item;
  }
  // The one port item ticked, or "" when none or several are.
  std::string Ticked() {
    std::string ticked;
    for (const char* name : kPortItems) {
      if (!Item(name)->isChecked()) continue;
      // A second tick returns at once with both names, so the failed expectation names them, for
      // example "several: COM11, N14".
      if (!ticked.empty()) return "several: " + ticked + ", " + name;
      ticked = name;
    }
    return ticked;
  }
  // The enabled state of item N3 is what these tests treat as an upload on offer.
  bool UploadOffered() { return Item("N3")->isEnabled(); }
  QString StatusText(const char* label) {
    auto* shown = form_->findChild<QLabel*>(QString::fromLatin1(label));
    EXPECT_NE(shown, nullptr) << label;
    // A missing label records a failure and yields an empty text.
    return shown != nullptr ? shown->text() : QString();
  }
  QString PortStatus() { return StatusText("PortStatus"); }
  void NewProject() { Item("N3x43")->trigger(); }

  app::OtherPortDialog* OpenOtherPortDialog() {
    Item("OtherPort1")->trigger();
    auto* dialog = form_->findChild<app::OtherPortDialog*>();
    EXPECT_NE(dialog, nullptr);
    if (dialog == nullptr) return nullptr;
    EXPECT_TRUE(EventuallyWithEvents([&] { return dialog->isVisible(); }));
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("PortPath"));
    // Emptied so the typed path is the whole text of the field.
    field->clear();
    return dialog;
  }
  // "其他連接埠...", as the user does it: the dialog, the path typed, "開啟".
  void TypeAndOpen(app::OtherPortDialog* dialog, const QString& path) {
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("PortPath")), path);
    // The dialog is closed by clicking OpenButton, as a user would, and must be hidden afterwards.
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("OpenButton")),
                      Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
  }
  void ChooseOtherPort(const std::string& path) {
    app::OtherPortDialog* dialog = OpenOtherPortDialog();
    ASSERT_NE(dialog, nullptr);
    TypeAndOpen(dialog, QString::fromStdString(path));
  }

  // A device for the test; it stays until the window is gone, so that its end is no lost device.
  PseudoTerminal& NewTerminal() {
    // The vector holds unique_ptrs, so the returned reference stays valid when the vector grows.
    return *terminals_.emplace_back(std::make_unique<PseudoTerminal>());
  }

  EditorWindow& form() { return *form_; }
  qf40::serial::SerialPort& Port() { return *port_; }

  // Scripted answers plus the record of shown dialogs; tests queue answers and read calls()
  // directly.
  ScriptedDialogs dialogs;

 private:
  QTemporaryDir folder_;
  // Declared before form_, so members are destroyed with the window first and these devices last.
  std::vector<std::unique_ptr<PseudoTerminal>> terminals_;
  std::optional<ScopedVariable> com1_;
  std::unique_ptr<app::EditorSettings> settings_;
  std::unique_ptr<qf40::serial::SerialPort> port_;
  std::unique_ptr<qf40::SerialLink> link_;
  qf40::protocol::SteadyClock clock_;
  std::unique_ptr<EditorWindow> form_;
};

TEST_F(PortChoice, ATypedDeviceOpensAsAComItemDoesAndTheLineSettingsDialogKeepsIt) {
  const PseudoTerminal& com1 = NewTerminal();
  PseudoTerminal& adapter = NewTerminal();
  Start(com1.SlavePath());
  NewProject();
  ChooseOtherPort(adapter.SlavePath());

  EXPECT_TRUE(Port().IsOpen());
  EXPECT_EQ(Port().DevicePath(), adapter.SlavePath());
  // The port opens at 19200; the later 9600 shows the line-settings change took effect.
  EXPECT_EQ(Port().BaudRate(), 19200u);
  EXPECT_EQ(Ticked(), "OtherPort1");
  EXPECT_TRUE(UploadOffered());
  EXPECT_TRUE(PortStatus().contains(QString::fromStdString(adapter.SlavePath())))
      << PortStatus().toStdString();
  EXPECT_TRUE(Item("OtherPort1")->toolTip().contains(QString::fromStdString(adapter.SlavePath())));
  // Only an open that succeeded is remembered, and it is remembered by device path.
  EXPECT_EQ(Remembered(), QString::fromStdString(adapter.SlavePath()));
  const std::uint8_t bytes[] = {0x02, 0x31};
  ASSERT_TRUE(Port().SendBytes(bytes, sizeof bytes));
  // The two bytes sent arrive unchanged at the far end of the pseudo terminal.
  EXPECT_EQ(adapter.Read(2), qf40::test_support::Bytes(bytes, bytes + 2));

  // "改變鮑率" of the test dialog reopens the chosen device, not COM1.
  app::PortLineSettingsDialog lineSettings(form(), &form());
  lineSettings.BaudList()->setCurrentIndex(5);  // 9600
  QTest::mouseClick(lineSettings.findChild<QPushButton*>(QStringLiteral("Button1")),
                    Qt::LeftButton);
  EXPECT_TRUE(Port().IsOpen());
  EXPECT_EQ(Port().DevicePath(), adapter.SlavePath());
  EXPECT_EQ(Port().BaudRate(), 9600u);

  // A COM item afterwards is COM n again.
  Item("COM11")->trigger();
  // COM11 opens QF40_COM1's device, the com1 terminal given to Start, and the remembered path
  // follows.
  EXPECT_EQ(Port().DevicePath(), com1.SlavePath());
  EXPECT_EQ(Ticked(), "COM11");
  EXPECT_EQ(Remembered(), QString::fromStdString(com1.SlavePath())) << "COM items by device too";
}

// The by-id link of an adapter goes with the adapter: pulled while the dialog is open, the open
// fails as any open does, and nothing claims the port is there.
TEST_F(PortChoice, ADeviceGoneBeforeItOpensGivesTheDescribedFailureAndNoTick) {
  const PseudoTerminal& com1 = NewTerminal();
  const PseudoTerminal& adapter = NewTerminal();
  const TempDir byId;
  // The link lives in its own temporary folder, outside the editor's device folders.
  const std::string link = byId.file("usb-Test_Adapter_A1-if00-port0");
  std::filesystem::create_symlink(adapter.SlavePath(), link);
  Start(com1.SlavePath());
  NewProject();
  app::OtherPortDialog* dialog = OpenOtherPortDialog();
  ASSERT_NE(dialog, nullptr);
  // Removed while the dialog is already open, so the open itself meets a vanished device.
  std::filesystem::remove(link);
  // Two boxes are expected: the "Can't open" message and the COM port notice.
  dialogs.ExpectMessage();
  dialogs.ExpectMessage();
  TypeAndOpen(dialog, QString::fromStdString(link));

  ASSERT_TRUE(EventuallyWithEvents([&] { return dialogs.calls().size() == 2u; }));
  EXPECT_EQ(dialogs.calls()[0].text, QString::fromStdString("Can't open " + link + "!"));
  EXPECT_EQ(dialogs.calls()[1].text, QStringLiteral("無法開啟 COM 連接埠"));
  for (const ScriptedDialogs::Call& call : dialogs.calls()) {
    // Both boxes give the NoSuchDevice reason as their first line.
    EXPECT_TRUE(call.detail.startsWith(QStringLiteral("原因：找不到此裝置\n")))
        << call.detail.toStdString();
  }
  EXPECT_FALSE(Port().IsOpen());
  // With the port closed the tick goes to N14, not OtherPort1.
  EXPECT_EQ(Ticked(), "N14");
  EXPECT_FALSE(UploadOffered());
  EXPECT_TRUE(PortStatus().contains(QString::fromStdString(link))) << PortStatus().toStdString();
  EXPECT_TRUE(Remembered().isEmpty()) << "only a port that opened is remembered";
}

// "改變鮑率" reopens the device in hand; one gone meanwhile is said as a failed open and nothing
// offers an upload through it. A COM item keeps its tick, a device chosen by path loses it.
TEST_F(PortChoice, ABaudReopenOfADeviceGoneMeanwhileShowsThePortClosed) {
  const PseudoTerminal& com1 = NewTerminal();
  const PseudoTerminal& adapter = NewTerminal();
  const TempDir byId;
  const std::string link = byId.file("usb-Test_Adapter_B2-if00-port0");
  struct Case {
    const char* name;
    bool byPath;  // chosen with "其他連接埠...", else COM1's device
    const char* ticked;
    int comNumber;
  };
  const Case cases[] = {
      {"device chosen by path", true, "N14", 0},
      {"COM1's device", false, "COM11", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case removed the link, so each case makes it again.
    std::filesystem::create_symlink(adapter.SlavePath(), link);
    dialogs.Reset();
    // In the COM1 case the link itself is QF40_COM1's device; in the by-path case COM1 is a
    // different terminal and the link is chosen afterwards.
    Start(c.byPath ? com1.SlavePath() : link);
    NewProject();
    if (c.byPath) ChooseOtherPort(link);
    ASSERT_TRUE(Port().IsOpen());
    ASSERT_EQ(Port().DevicePath(), link);
    ASSERT_TRUE(UploadOffered());
    // The port is open on the link; with it removed, the baud change's reopen finds no device.
    std::filesystem::remove(link);

    dialogs.ExpectMessage();
    dialogs.ExpectMessage();
    {
      app::PortLineSettingsDialog lineSettings(form(), &form());
      lineSettings.BaudList()->setCurrentIndex(5);  // 9600
      QTest::mouseClick(lineSettings.findChild<QPushButton*>(QStringLiteral("Button1")),
                        Qt::LeftButton);
    }
    ASSERT_TRUE(EventuallyWithEvents([&] { return dialogs.calls().size() == 2u; }));
    EXPECT_FALSE(Port().IsOpen());
    EXPECT_EQ(Ticked(), c.ticked);
    EXPECT_FALSE(UploadOffered());
    // comNumber 0 for a device chosen by path and 1 for COM1 selects which status text
    // PortFailedStatus builds.
    EXPECT_EQ(
        PortStatus().toStdString(),
        app::PortFailedStatus(c.comNumber, QString::fromStdString(link), OpenFailure::NoSuchDevice)
            .toStdString());
    // Stopping and clearing the remembered port keeps one case's open device from being reopened
    // at the next case's Start.
    Stop();
    app::EditorSettings(SettingsFile()).SetLastPort(QString());
  }
}

// The test dialog answers on the editor's port at the baud it shows: on a port the user closed,
// it opens COM1 again, and the menu, "載入" and the status line say so until it is closed again.
TEST_F(PortChoice, TheTestDialogOpeningAClosedPortShowsThePortOpen) {
  const PseudoTerminal& com1 = NewTerminal();
  Start(com1.SlavePath());
  NewProject();
  // N14 closes the port, so the test dialog starts on a closed port.
  Item("N14")->trigger();
  ASSERT_FALSE(Port().IsOpen());
  ASSERT_FALSE(UploadOffered());

  // The test dialog gets its own link and clock over the editor's port.
  qf40::SerialLink link(Port());
  qf40::protocol::SteadyClock clock;
  app::TestDialog testDialog(form(), link, clock, &form());
  testDialog.SetPortReopener(&form());
  form().SetTestDialog(&testDialog);
  form().findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setCurrentIndex(5);  // 9600
  // N9 starts receiving, which must reopen COM1 at the dialog's 9600.
  Item("N9")->trigger();
  ASSERT_TRUE(testDialog.Receiving());
  const std::string opened =
      app::PortOpenedStatus(1, QString::fromStdString(com1.SlavePath())).toStdString();
  EXPECT_EQ(Port().BaudRate(), 9600u);
  EXPECT_EQ(Ticked(), "COM11");
  EXPECT_TRUE(UploadOffered());
  EXPECT_EQ(PortStatus().toStdString(), opened);

  testDialog.close();
  // Closing the test dialog returns the port to 19200 while it stays open on COM1.
  EXPECT_EQ(Port().BaudRate(), 19200u);
  EXPECT_EQ(Ticked(), "COM11");
  EXPECT_TRUE(UploadOffered());
  EXPECT_EQ(PortStatus().toStdString(), opened);
  // testDialog is a local that goes out of scope at the end of the test while the window lives on,
  // so the window's pointer to it is cleared first.
  form().SetTestDialog(nullptr);
}

TEST_F(PortChoice, TheChosenDeviceIsOpenAgainAtTheNextStart) {
  const PseudoTerminal& adapter = NewTerminal();
  Start("/nonexistent/qf40-no-com1");  // COM1's own device stays out of the test
  NewProject();
  ChooseOtherPort(adapter.SlavePath());
  ASSERT_TRUE(Port().IsOpen());
  Stop();

  // nullopt unsets QF40_COM1, so only the remembered device can open at this start.
  Start(std::nullopt);
  EXPECT_TRUE(Port().IsOpen());
  EXPECT_EQ(Port().DevicePath(), adapter.SlavePath());
  EXPECT_EQ(Ticked(), "OtherPort1");
  NewProject();
  EXPECT_TRUE(UploadOffered());
  // Nothing failed, so neither start showed a box.
  EXPECT_TRUE(dialogs.calls().empty());
}

TEST_F(PortChoice, StartUpPortPresentMissingOrBusy) {
  const PseudoTerminal& present = NewTerminal();
  const PseudoTerminal& busy = NewTerminal();
  qf40::serial::SerialPort holder;  // another program holds `busy`
  // Held before any case runs, so the busy case meets a device already in use.
  ASSERT_TRUE(holder.OpenDevice(busy.SlavePath(), qf40::kPortDefaults).Opened());
  // A path that cannot exist, for an unplugged device.
  const std::string missing = "/nonexistent/qf40-unplugged-adapter";

  struct Case {
    const char* name;
    std::optional<std::string> com1;
    std::optional<std::string> com3;
    std::string remembered;
    std::string opened;  // the device open afterwards; empty for none
    const char* ticked;
    bool offered;       // "載入" after a new project
    int boxes;          // "Can't open" and "無法開啟 COM 連接埠", or none
    QString statusHas;  // what the status line's port says
  };
  const Case cases[] = {
      {"remembered device", std::nullopt, std::nullopt, present.SlavePath(), present.SlavePath(),
       "OtherPort1", true, 0, QString::fromStdString(present.SlavePath())},
      {"remembered device of COM3", std::nullopt, present.SlavePath(), present.SlavePath(),
       present.SlavePath(), "COM31", true, 0, QStringLiteral("COM3")},
      {"remembered device unplugged", std::nullopt, std::nullopt, missing, "", "N14", false, 0,
       QString::fromStdString(missing)},
      {"COM1's device missing", missing, std::nullopt, "", "", "N14", false, 0,
       QString::fromStdString(missing)},
      {"QF40_COM1 before the remembered port", present.SlavePath(), std::nullopt, missing,
       present.SlavePath(), "COM11", true, 0, QStringLiteral("COM1")},
      {"COM1's device busy", busy.SlavePath(), std::nullopt, "", "", "COM11", false, 2,
       QStringLiteral("裝置正由其他程式使用中")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Destroyed at the end of each iteration, after Stop, so QF40_COM3 is set only for its own
    // case.
    const ScopedVariable com3("QF40_COM3", c.com3);
    // An empty remembered path writes nothing; the previous case cleared the file at its end.
    if (!c.remembered.empty()) Remember(c.remembered);
    dialogs.Reset();
    // One scripted answer per expected box.
    for (int box = 0; box < c.boxes; ++box) dialogs.ExpectMessage();
    Start(c.com1);
    // Without boxes this holds at once and only confirms that none were shown.
    ASSERT_TRUE(EventuallyWithEvents(
        [&] { return dialogs.calls().size() == static_cast<std::size_t>(c.boxes); }));
    if (c.boxes > 0) {
      EXPECT_TRUE(dialogs.calls()[0].text.startsWith(QStringLiteral("Can't open ")));
      EXPECT_TRUE(
          dialogs.calls()[0].detail.startsWith(QStringLiteral("原因：裝置正由其他程式使用中")))
          << dialogs.calls()[0].detail.toStdString();
    }
    // An empty string stands for no open port, matching c.opened.
    EXPECT_EQ(Port().IsOpen() ? Port().DevicePath() : "", c.opened);
    EXPECT_EQ(Ticked(), c.ticked);
    EXPECT_TRUE(PortStatus().contains(c.statusHas)) << PortStatus().toStdString();
    // With nothing open and no failure box, the status line must also tell how to choose a port.
    if (c.opened.empty() && c.boxes == 0) {
      EXPECT_TRUE(PortStatus().contains(QStringLiteral("其他連接埠..."))) << "how to choose one";
    }
    EXPECT_EQ(form().centralWidget()->size(), QSize(678, 553)) << "a long status text included";
    EXPECT_EQ(form().width(), 678);
    EXPECT_FALSE(UploadOffered()) << "nothing to upload before a project";
    NewProject();
    EXPECT_EQ(UploadOffered(), c.offered);
    Stop();
    app::EditorSettings(SettingsFile()).SetLastPort(QString());
  }
}

TEST_F(PortChoice, ALostDeviceIsSaidOnceAndTheUploadWaitsForAnotherChoice) {
  PseudoTerminal* device = &NewTerminal();
  const std::string path = device->SlavePath();
  Start(path);
  NewProject();
  ASSERT_TRUE(UploadOffered());

  dialogs.ExpectMessage();
  // Closing the master end loses the device under the open port; exactly one warning is expected.
  device->CloseMaster();
  ASSERT_TRUE(EventuallyWithEvents([&] { return dialogs.calls().size() == 1u; }));
  const std::uint8_t byte = 0x55;
  EXPECT_FALSE(Port().SendBytes(&byte, 1));
  // The wait gives a second report time to appear; there must be none.
  QTest::qWait(200);
  ASSERT_EQ(dialogs.calls().size(), 1u) << "said once";
  const ScriptedDialogs::Call& box = dialogs.calls()[0];
  EXPECT_TRUE(box.text.startsWith(QStringLiteral("<CE-"))) << box.text.toStdString();
  EXPECT_EQ(box.detail.section(QLatin1Char('\n'), 0, 0),
            QStringLiteral("連接埠已中斷: ") + QString::fromStdString(path));
  EXPECT_EQ(box.icon, app::Dialogs::Icon::Warning);
  // After the loss the tick moves to N14 and upload is withdrawn.
  EXPECT_EQ(Ticked(), "N14");
  EXPECT_FALSE(UploadOffered());
  EXPECT_TRUE(PortStatus().contains(QStringLiteral("連接埠已中斷"))) << PortStatus().toStdString();
  NewProject();
  EXPECT_FALSE(UploadOffered()) << "a new project does not bring the lost port back";

  const PseudoTerminal& replacement = NewTerminal();
  ChooseOtherPort(replacement.SlavePath());
  EXPECT_TRUE(UploadOffered());
  EXPECT_EQ(Ticked(), "OtherPort1");
}

// The loss reaches the window after the user already chose another port: that port stays.
TEST_F(PortChoice, ALossToldAfterAnotherChoiceLeavesTheNewPortAlone) {
  PseudoTerminal& lost = NewTerminal();
  const PseudoTerminal& replacement = NewTerminal();
  // COM21 will open the replacement terminal through QF40_COM2.
  const ScopedVariable com2("QF40_COM2", replacement.SlavePath());
  Start(lost.SlavePath());
  NewProject();
  lost.CloseMaster();
  // No window events meanwhile: the message waits in the queue.
  ASSERT_TRUE(qf40::test_support::Eventually([&] { return Port().DeviceLost(); }));
  // The COM2 choice is made while the loss message still waits in the queue.
  Item("COM21")->trigger();
  dialogs.ExpectMessage();
  // Only now are window events handled; the loss still gives one box, but the newly chosen port
  // stays open and ticked.
  ASSERT_TRUE(EventuallyWithEvents([&] { return dialogs.calls().size() == 1u; }));
  EXPECT_EQ(Ticked(), "COM21");
  EXPECT_TRUE(UploadOffered());
  EXPECT_TRUE(Port().IsOpen());
}

TEST_F(PortChoice, ACorruptSettingsFileIsNotedOnTheStatusLine) {
  const PseudoTerminal& com1 = NewTerminal();
  // Binary bytes and broken sections that do not read as a settings file.
  std::ofstream(SettingsFile().toStdString(), std::ios::binary)
      << "\x01\x02\xff\xfe garbage\n[[[\n=\n[port\nlastDevice=/dev/x\n";
  Start(com1.SlavePath());
  // The NoteStatus label names the settings file that could not be read.
  EXPECT_TRUE(StatusText("NoteStatus").contains(SettingsFile()))
      << StatusText("NoteStatus").toStdString();
  // Start still opens QF40_COM1's device despite the bad file, and shows no box.
  EXPECT_EQ(Port().DevicePath(), com1.SlavePath());
  EXPECT_TRUE(dialogs.calls().empty());
}

TEST(PortTexts, EachOpenFailureIsToldInChineseAndPointsToThePortMenu) {
  struct Case {
    OpenFailure failure;
    const char* reason;
  };
  const Case cases[] = {
      {OpenFailure::NoSuchDevice, "找不到此裝置"},
      {OpenFailure::InUse, "裝置正由其他程式使用中"},
      {OpenFailure::PermissionDenied, "沒有開啟此裝置的權限，使用者須加入 dialout 群組"},
      {OpenFailure::NotSerialDevice, "這不是序列埠裝置"},
      {OpenFailure::LineSettings, "裝置不接受這組傳輸設定"},
      {OpenFailure::Thread, "無法啟動接收執行緒"},
      {OpenFailure::Other, "無法開啟此裝置 (Input/output error)"},
  };
  for (const Case& c : cases) {
    // Only the failure kind differs between cases; the system text "Input/output error" feeds the
    // Other reason.
    PortMessage message{"Can't open /dev/ttyUSB0!",
                        "",
                        PortMessage::Icon::Error,
                        "Input/output error",
                        PortMessage::Kind::OpenFailed,
                        "/dev/ttyUSB0",
                        c.failure};
    const QString lines = app::PortMessageLines(message);
    SCOPED_TRACE(lines.toStdString());
    // The first line is the reason for the failure kind, prefixed as the table shows.
    EXPECT_EQ(lines.section(QLatin1Char('\n'), 0, 0),
              QStringLiteral("原因：") + QString::fromUtf8(c.reason));
    EXPECT_TRUE(lines.contains(QStringLiteral("「設定 > COM」")));
    EXPECT_TRUE(lines.contains(QStringLiteral("「其他連接埠...」")));
    EXPECT_FALSE(lines.contains(QStringLiteral("QF40_"))) << "no variable to set";
  }
}

}  // namespace
