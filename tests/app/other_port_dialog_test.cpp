/*
 * Drives the other-port dialog against a device tree built in a temporary folder. The tree has a
 * dev folder whose serial/by-id holds one link to ttyUSB0, plus an empty sys tty folder, and both
 * are handed to the dialog as its DeviceFolders. Each test shows the dialog through Open and then
 * reads its widgets by object name. Each list row carries a full path in Qt::UserRole, and the
 * path field holds what is typed or picked. Files created or removed while the dialog is open must
 * reach the list without reopening it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/EventsWaiting.h"
#include "app/dialogs/OtherPortDialog.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using qf40::test_support::TempDir;

class OtherPortDialogTest : public ::testing::Test {
 protected:
  OtherPortDialogTest() {
    // The constructor body runs after all three members are built, so these files exist by the
    // time Open shows the dialog but not while dialog_ is constructed.
    fs::create_directories(folders_.dev / "serial" / "by-id");
    fs::create_directories(folders_.sysTty);
    Plug("ttyUSB0");
    // The relative target climbs from dev/serial/by-id back to dev, so the link resolves to
    // dev/ttyUSB0 inside the temporary tree.
    fs::create_symlink("../../ttyUSB0", folders_.dev / "serial" / "by-id" /
                                            "usb-FTDI_FT232R_USB_UART_A1-if00-port0");
  }

  // An empty regular file under dev is enough for the name to be listed as a device by these
  // tests.
  void Plug(const std::string& name) { std::ofstream(folders_.dev / name) << ""; }

  void Open() {
    dialog_.Propose(QString());
    dialog_.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
  }

  QStringList Listed() {
    QStringList paths;
    for (int row = 0; row < List()->count(); ++row) {
      // UserRole holds the full path while the row text is a readable name; the tests compare
      // paths.
      paths << List()->item(row)->data(Qt::UserRole).toString();
    }
    return paths;
  }
  QString Dev(const std::string& relative) {
    return QString::fromStdString((folders_.dev / relative).string());
  }
  QListWidget* List() { return dialog_.findChild<QListWidget*>(QStringLiteral("PortList")); }
  QLineEdit* Path() { return dialog_.findChild<QLineEdit*>(QStringLiteral("PortPath")); }

  // Declared first, because folders_ and then dialog_ are built from it in declaration order.
  TempDir root_;
  qf40::serial::DeviceFolders folders_{root_.path() / "dev", root_.path() / "sys"};
  app::OtherPortDialog dialog_{nullptr, folders_};
};

TEST_F(OtherPortDialogTest, ListsByIdLinksAndTakesTheChosenOneWithEnter) {
  Open();
  EXPECT_EQ(Listed(), QStringList{Dev("serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0")});
  // The underscores of the link name come back as spaces in the row's visible text.
  EXPECT_TRUE(List()->item(0)->text().contains(QStringLiteral("FTDI FT232R USB UART A1")));

  List()->setCurrentRow(0);
  EXPECT_EQ(Path()->text(), Listed().front());
  QTest::keyClick(Path(), Qt::Key_Return);
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(dialog_.ChosenPath(), Listed().front());
}

TEST_F(OtherPortDialogTest, TakesAnyTypedPathAndEscapeCancels) {
  const qf40::test_support::PseudoTerminal pty;
  const QString ptyPath = QString::fromStdString(pty.SlavePath());
  struct Case {
    const char* name;
    Qt::Key key;
    QDialog::DialogCode result;
  };
  // Both cases reuse one dialog; Open shows it again after the previous key hid it.
  for (const Case& c : {Case{"enter", Qt::Key_Return, QDialog::Accepted},
                        Case{"escape", Qt::Key_Escape, QDialog::Rejected}}) {
    Open();
    ASSERT_TRUE(Path()->hasFocus()) << c.name << ": typing goes into the path field";
    QTest::keyClicks(Path(), QStringLiteral("  ") + ptyPath);
    QTest::keyClick(Path(), c.key);
    EXPECT_FALSE(dialog_.isVisible()) << c.name;
    EXPECT_EQ(dialog_.result(), c.result) << c.name;
    EXPECT_EQ(dialog_.ChosenPath(), ptyPath)
        << c.name << ": spaces around a path are no part of it";
  }
}

TEST_F(OtherPortDialogTest, EnterWithAnEmptyFieldOpensNothing) {
  Open();
  QTest::keyClick(Path(), Qt::Key_Return);
  EXPECT_TRUE(dialog_.isVisible());
  dialog_.reject();
}

TEST_F(OtherPortDialogTest, DevicesPluggedInOrOutWhileOpenShowAtOnce) {
  Open();
  Plug("ttyACM3");
  // ttyACM3 has no by-id link, so it must appear under its own path.
  EXPECT_TRUE(test::EventuallyWithEvents([&] { return Listed().contains(Dev("ttyACM3")); }));
  fs::remove(folders_.dev / "serial" / "by-id" / "usb-FTDI_FT232R_USB_UART_A1-if00-port0");
  // Without its link the adapter is still there, under its kernel name.
  EXPECT_TRUE(test::EventuallyWithEvents([&] {
    return Listed() == QStringList{Dev("ttyUSB0"), Dev("ttyACM3")};
  }));
  fs::remove(folders_.dev / "ttyUSB0");
  fs::remove(folders_.dev / "ttyACM3");
  EXPECT_TRUE(test::EventuallyWithEvents([&] {
    // With every device gone the list empties and the EmptyNote label takes its place.
    return Listed().isEmpty() &&
           dialog_.findChild<QLabel*>(QStringLiteral("EmptyNote"))->isVisible();
  }));
  // The dialog is closed before the fixture destroys it.
  dialog_.reject();
}

}  // namespace
