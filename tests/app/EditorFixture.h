// One editor window per test: a fresh pseudo-terminal as COM1, scripted dialogs, and helpers
// that press real keys and mouse buttons on the named controls.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/ScratchSettings.h"
#include "app/ScriptedDialogs.h"
#include "app/window/EditorWindow.h"
#include "link/serial_link.h"
#include "protocol/clock.h"
#include "serial/serial_port.h"
#include "support/panel_oracle.h"
#include "support/pseudo_terminal.h"

namespace test {

using app::EditorWindow;
using Answer = app::Dialogs::Answer;
using qf40::test_support::PseudoTerminal;
using qf40::test_support::Record;

// Control names of the key-name cells and data cells, as the window's record table gives them.
inline QString NameCellName(int slot) {
  const int number = slot < 32 ? slot + 1 : (slot == 32 ? 97 : slot + 86);
  return QStringLiteral("Edit%1").arg(number);
}

inline QString DataCellName(int cell) {
  int number = 0;
  if (cell <= 63) {
    number = 33 + cell;
  } else if (cell == 64) {
    number = 99;
  } else if (cell == 65) {
    number = 100;
  } else if (cell <= 81) {
    number = cell + 36;
  } else if (cell == 82) {
    number = 101;
  } else {
    number = cell + 67;
  }
  return QStringLiteral("Edit%1").arg(number);
}

class EditorTest : public ::testing::Test {
 protected:
  static constexpr std::array<const char*, 14> kNewItem = {
      "N1x21", "N1x31", "N2x31", "N2x41", "N3x31", "N3x41", "N1x13",
      "N1x23", "N1x33", "N2x23", "N2x33", "N2x43", "N3x33", "N3x43"};
  static constexpr std::array<const char*, 14> kConvertItem = {
      "N1x22", "N1x32", "N2x32", "N2x42", "N3x32", "N3x42", "N1x14",
      "N1x24", "N1x34", "N2x24", "N2x34", "N2x44", "N3x34", "N3x44"};

  void SetUp() override {
    ASSERT_FALSE(pty_.SlavePath().empty()) << "no pseudo-terminal";
    ::setenv("QF40_COM1", pty_.SlavePath().c_str(), 1);
    port_ = std::make_unique<qf40::serial::SerialPort>();
    link_ = std::make_unique<qf40::SerialLink>(*port_);
    form_ = std::make_unique<EditorWindow>(*port_, testPort ? *testPort : *link_,
                                           testClock ? *testClock : clock_, dialogs,
                                           scratchSettings.Settings(), nullptr, windowView);
    form_->show();
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    for (QMenu* menu : form_->findChildren<QMenu*>()) menu->hide();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.ScriptUsed()) << "scripted answers left unused";
    form_.reset();
    link_.reset();
    port_.reset();
  }

  EditorWindow& form() { return *form_; }
  const qf40::EditorSession& session() const { return form_->Session(); }
  QString FileName() const { return QFile::decodeName(session().FileName().c_str()); }
  int ShownMode() const { return static_cast<int>(session().Mode()); }
  qf40::serial::SerialPort& Port() { return *port_; }

  template <typename T>
  T* Control(const QString& name) {
    T* control = form_->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << "no control " << name.toStdString();
    return control;
  }
  QLineEdit* NameCell(int slot) { return Control<QLineEdit>(NameCellName(slot)); }
  QLineEdit* DataCell(int cell) { return Control<QLineEdit>(DataCellName(cell)); }
  QLineEdit* Edit(int number) { return Control<QLineEdit>(QStringLiteral("Edit%1").arg(number)); }
  QComboBox* List(int number) {
    return Control<QComboBox>(QStringLiteral("ComboBox%1").arg(number));
  }
  QCheckBox* Box(int number) {
    return Control<QCheckBox>(QStringLiteral("CheckBox%1").arg(number));
  }
  QPushButton* Button(int number) {
    return Control<QPushButton>(QStringLiteral("Button%1").arg(number));
  }
  QAction* Item(const char* name) { return Control<QAction>(QString::fromLatin1(name)); }
  QWidget* Focused() { return QApplication::focusWidget(); }

  void Trigger(const char* item) { Item(item)->trigger(); }
  void NewProject(int layout) { Trigger(kNewItem[layout]); }
  void Convert(int layout) { Trigger(kConvertItem[layout]); }

  void ClickName(int slot, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(NameCell(slot), button);
  }
  void ClickCell(int cell) { QTest::mouseClick(DataCell(cell), Qt::LeftButton); }
  // Types into whatever has the input focus, as a user at the keyboard does.
  void Type(const QString& text) { QTest::keyClicks(Focused(), text); }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focused(), key, modifiers);
  }
  void Store() { QTest::mouseClick(Button(1), Qt::LeftButton); }
  void ClearButton() { QTest::mouseClick(Button(2), Qt::LeftButton); }

  // The key pop-up menu after a right press, and choosing one of its items with the mouse.
  QMenu* KeyPopup() { return Control<QMenu>(QStringLiteral("PopupMenu1")); }
  void ChooseFromPopup(const char* item) {
    QMenu* popup = KeyPopup();
    ASSERT_TRUE(popup->isVisible()) << "the key pop-up is not open";
    QAction* action = Item(item);
    ASSERT_TRUE(action->isEnabled()) << item << " is disabled";
    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(action).center());
    QCoreApplication::processEvents();
    ASSERT_FALSE(popup->isVisible());
    // The offscreen platform leaves the closed menu active; a desktop gives it back.
    form_->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    QCoreApplication::processEvents();
  }
  void RightClickAndChoose(int slot, const char* item) {
    ClickName(slot, Qt::RightButton);
    ChooseFromPopup(item);
  }

  Record RecordOf(int slot) {
    Record record{};
    const auto view = session().Table().record(slot);
    std::copy(view.begin(), view.end(), record.begin());
    return record;
  }
  std::uint8_t Byte(int slot, std::size_t offset) { return session().Table().at(slot, offset); }

  ScriptedDialogs dialogs;
  // What the window remembers between runs, in a folder of this test's own.
  ScratchSettings scratchSettings;
  // A fixture that sets these in its constructor gets that view of the window, and its test
  // transmit on that port and clock.
  EditorWindow::View windowView = EditorWindow::View::Shipped;
  qf40::protocol::Port* testPort = nullptr;
  qf40::protocol::Clock* testClock = nullptr;

 private:
  PseudoTerminal pty_;
  std::unique_ptr<qf40::serial::SerialPort> port_;
  std::unique_ptr<qf40::SerialLink> link_;
  qf40::protocol::SteadyClock clock_;
  std::unique_ptr<EditorWindow> form_;
};

}  // namespace test
