// Qt's own buttons and dialogs speak traditional Chinese once the translations are installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app/desktop/QtTranslations.h"

namespace {

TEST(QtTranslations, StandardButtonsComeOutInTraditionalChinese) {
  // The test stops here if installing fails, because every expectation below depends on the loaded
  // catalogue.
  ASSERT_TRUE(app::InstallQtTranslations(*QCoreApplication::instance()))
      << "qtbase_zh_TW.qm missing: scripts/bootstrap installs qt6-translations-l10n";
  QMessageBox box(QMessageBox::Question, QStringLiteral("訊息"), QStringLiteral("是否儲存變更?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  // The buttons take their text from the installed translator when the box builds them, and "&Y"
  // keeps the Alt+Y mnemonic.
  EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
  EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("否(&N)"));
  EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
}

}  // namespace

int main(int argc, char** argv) {
  // A platform the caller set is kept; otherwise "offscreen" lets the widgets be built without a
  // display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The application must exist before the test calls QCoreApplication::instance() and builds a
  // QMessageBox.
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
