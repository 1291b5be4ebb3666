// The key's fields on a bare client area, without the window: what the user does in them reaches
// the window only through the callbacks and signals the view is given.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/window/KeyFieldsView.h"

namespace test {
namespace {

// Routes the controls' events to the view, as the window's event filter does.
class FieldEventRouter final : public QObject {
 public:
  explicit FieldEventRouter(app::KeyFieldsView* view) : view_(view) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    return view_->FieldEvent(watched, event);
  }

 private:
  app::KeyFieldsView* view_;
};

struct NameCellPress {
  int slot;
  Qt::MouseButton button;
};

class KeyFieldsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    client_ = std::make_unique<QWidget>();
    client_->resize(678, 800);
    view_ = new app::KeyFieldsView(client_.get(), Callbacks(), client_.get());
    router_ = std::make_unique<FieldEventRouter>(view_);
    for (QWidget* control : client_->findChildren<QWidget*>())
      control->installEventFilter(router_.get());
    view_->SelectStartItems();
    view_->FillParityList();
    client_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(client_.get()));
  }

  app::KeyFieldsView::Window Callbacks() {
    return {
        .displayMode = [this] { return mode_; },
        .cellTyped = [this] { ++cellsTyped_; },
        .keyEdited = [this] { ++keyEdits_; },
        .nameCellPressed =
            [this](int slot, Qt::MouseButton button) {
              presses_.push_back({slot, button});
            },
        .renameEntered = [this](int slot,
                                const QString& name) { renames_.emplace_back(slot, name); },
        .accountKeysPressed =
            [this] {
              ++accountKeys_;
              return accountDialogThere_;
            },
        .showError = [this](const QString& text) { errors_.push_back(text); },
        .buildTestSendControls = [](QWidget*, int) {},
    };
  }

  template <typename T>
  T* Control(const QString& name) {
    T* control = client_->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name.toStdString();
    return control;
  }
  QLineEdit* Edit(int number) { return Control<QLineEdit>(QStringLiteral("Edit%1").arg(number)); }

  std::unique_ptr<QWidget> client_;
  app::KeyFieldsView* view_ = nullptr;
  std::unique_ptr<FieldEventRouter> router_;
  qf40::DisplayMode mode_ = qf40::DisplayMode::Hex;
  int cellsTyped_ = 0;
  int keyEdits_ = 0;
  int accountKeys_ = 0;
  bool accountDialogThere_ = false;
  std::vector<NameCellPress> presses_;
  std::vector<std::pair<int, QString>> renames_;
  std::vector<QString> errors_;
};

// Each kind of field the user changes marks the key edited; showing a key marks nothing.
TEST_F(KeyFieldsViewTest, EveryFieldTheUserChangesMarksTheKeyEdited) {
  qf40::ShownKey shown;
  view_->ShowKeyFields(shown);
  ASSERT_EQ(keyEdits_, 0) << "a shown key is not an edit";

  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a hex data cell (Edit40)", [this] { QTest::keyClicks(Edit(40), QStringLiteral("1")); }},
      {"a number cell (cell 84, Edit151)",
       [this] { QTest::keyClicks(Edit(151), QStringLiteral("7")); }},
      {"the value box 1 ON (Edit183)",
       [this] { QTest::keyClicks(Edit(183), QStringLiteral("3")); }},
      {"the value box 2 ON (Edit185)",
       [this] { QTest::keyClicks(Edit(185), QStringLiteral("4")); }},
      {"the relay list",
       [this] { QTest::keyClick(Control<QComboBox>("ComboBox2"), Qt::Key_Down); }},
      {"the read step list",
       [this] { QTest::keyClick(Control<QComboBox>("ComboBox4"), Qt::Key_Down); }},
      {"an option box",
       [this] { QTest::mouseClick(Control<QCheckBox>("CheckBox3"), Qt::LeftButton); }},
  };
  for (const auto& [what, change] : changes) {
    const int before = keyEdits_;
    change();
    EXPECT_GT(keyEdits_, before) << what;
  }
}

TEST_F(KeyFieldsViewTest, TransmissionListsAreReportedAndShownWithoutAnEcho) {
  QSignalSpy chosen(view_, &app::KeyFieldsView::TransmissionListChosen);
  view_->ShowTransmissionLists({.baud = 2, .parity = 1, .dataBits = 0, .stopBits = 1});
  EXPECT_EQ(chosen.count(), 0) << "showing the lists is not the user's choice";
  const qf40::LineSettingsLists shown = view_->TransmissionLists();
  EXPECT_EQ(shown.baud, 2);
  EXPECT_EQ(shown.parity, 1);
  EXPECT_EQ(shown.dataBits, 0);
  EXPECT_EQ(shown.stopBits, 1);

  QTest::keyClick(Control<QComboBox>("ComboBox7"), Qt::Key_Up);
  EXPECT_EQ(chosen.count(), 1);
  EXPECT_EQ(view_->TransmissionLists().stopBits, 0);
}

// A key-name cell's press and Enter are the window's to act on; the clear button's Ctrl+Alt+W is
// taken only when the window had something to show for it.
TEST_F(KeyFieldsViewTest, NameCellsAndTheClearButtonHandCommandsToTheWindow) {
  QLineEdit* key41 = Edit(126);  // slot 40
  QTest::mouseClick(key41, Qt::RightButton);
  ASSERT_EQ(presses_.size(), 1U);
  EXPECT_EQ(presses_[0].slot, 40);
  EXPECT_EQ(presses_[0].button, Qt::RightButton);

  view_->StartRenameCell(40);
  EXPECT_FALSE(key41->isReadOnly());
  key41->setText(QStringLiteral("Lamp"));
  QTest::keyClick(key41, Qt::Key_Return);
  ASSERT_EQ(renames_.size(), 1U);
  EXPECT_EQ(renames_[0], std::make_pair(40, QStringLiteral("Lamp")));

  auto* clear = Control<QPushButton>("Button2");
  QKeyEvent ctrlAltW(QEvent::KeyPress, Qt::Key_W, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_FALSE(view_->FieldEvent(clear, &ctrlAltW)) << "no account dialog: the key goes on";
  accountDialogThere_ = true;
  EXPECT_TRUE(view_->FieldEvent(clear, &ctrlAltW));
  EXPECT_EQ(accountKeys_, 2);
}

// A paste longer than its row is refused with a message through the window and fills nothing.
TEST_F(KeyFieldsViewTest, APasteTooLongForItsRowIsRefusedThroughTheWindow) {
  QLineEdit* lastReplyCell = Edit(117);  // cell 81, the last of the second reply row
  QGuiApplication::clipboard()->setText(QStringLiteral("01 02 03"));
  QTest::mouseClick(lastReplyCell, Qt::LeftButton);
  QTest::keyClick(lastReplyCell, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(errors_.size(), 1U);
  EXPECT_TRUE(lastReplyCell->text().isEmpty());
}

}  // namespace
}  // namespace test
