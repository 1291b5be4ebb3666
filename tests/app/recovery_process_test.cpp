// The recovery copy across a killed editor: a child process runs the editor program, makes a
// change stored and one typed only, and is killed with SIGKILL once its copy is on disk; the next
// start asks, "復原" brings the work back, and saving writes what a save before the kill would.
#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/EventsWaiting.h"
#include "app/dialogs/Dialogs.h"
#include "app/window/EditorProgram.h"
#include "model/recovery_copy.h"

namespace {

// Answers as a user would in these runs: "復原", "否" to storing typed cells, the save dialog with
// the file named on the command line. Every box is printed, so the parent sees what was asked.
class ChildDialogs final : public app::Dialogs {
 public:
  explicit ChildDialogs(QString saveTo) : saveTo_(std::move(saveTo)) {}
  // Messages are only printed and need no answer.
  void Message(QWidget*, const QString&, const QString& text, Icon, const QString&) override {
    Print("MESSAGE", text);
  }
  bool Question(QWidget*, const QString&, const QString& text) override {
    Print("QUESTION", text);
    // Returning false is the "否" for storing typed cells, so a pending key edit is left out of the
    // save.
    return false;
  }
  Answer QuestionWithCancel(QWidget*, const QString&, const QString& text) override {
    Print("QUESTION", text);
    return Answer::No;
  }
  Answer ThreeWayChoice(QWidget*, const QString&, const QString& text, const QString&,
                        const QString&, const QString&) override {
    Print("OFFER", text);
    // Answer::Yes takes the first choice of the recovery offer, which is "復原".
    return Answer::Yes;
  }
  // No run opens a file, so an open dialog yields nothing.
  std::optional<QString> OpenFileName(QWidget*, const QString&) override { return std::nullopt; }
  // Every save goes to the path from argv[5], so each phase decides where its file lands.
  std::optional<QString> SaveFileName(QWidget*, const QString&) override { return saveTo_; }

  // Newlines become spaces so each box is one line the parent can search for. The flush matters
  // because the edit child is killed with SIGKILL, and buffered output would be lost.
  static void Print(const char* what, const QString& text) {
    std::printf("%s %s\n", what,
                QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8().constData());
    std::fflush(stdout);
  }

 private:
  QString saveTo_;
};

// findChild returns null when no child has that name, and callers dereference the result directly.
template <typename T>
T* Named(QWidget& window, const char* name) {
  return window.findChild<T*>(QString::fromLatin1(name));
}

// The same edits in every run: key 1 stored with two cells, then cell 2 typed and not stored.
void MakeEdits(app::EditorWindow& window) {
  Named<QAction>(window, "N1x21")->trigger();
  QTest::mouseClick(Named<QLineEdit>(window, "Edit1"), Qt::LeftButton);
  Named<QLineEdit>(window, "Edit33")->setText(QStringLiteral("01"));
  Named<QLineEdit>(window, "Edit34")->setText(QStringLiteral("41"));
  QTest::mouseClick(Named<QPushButton>(window, "Button1"), Qt::LeftButton);
  // Edit35 is typed into after the store, so it stays a typed-only cell.
  QLineEdit* typedCell = Named<QLineEdit>(window, "Edit35");
  QTest::mouseClick(typedCell, Qt::LeftButton);
  QTest::keyClicks(typedCell, QStringLiteral("7"));
}

// Checks every recovery file in the folder. It is true only when one reads well and already holds
// a typed cell, which means the copy includes the edit that was never stored.
bool CopyWithTypedCellOnDisk(const QString& folder) {
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.qf40-recovery")})) {
    const qf40::ReadRecovery read =
        qf40::ReadRecoveryCopy(QFile::encodeName(QDir(folder).filePath(name)).toStdString());
    if (read.good() && !read.copy->typedCells.empty()) return true;
  }
  return false;
}

// argv: --child <edit|reference|recover> <recovery folder> <settings file> <save to>
int ChildMain(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // argv[1] is "--child"; after that come the phase, the folder, the settings file and the save
  // target.
  const QString phase = QString::fromLocal8Bit(argv[2]);
  const QString folder = QString::fromLocal8Bit(argv[3]);
  ChildDialogs dialogs(QString::fromLocal8Bit(argv[5]));
  app::EditorProgram program(dialogs, QString::fromLocal8Bit(argv[4]),
                             app::EditorWindow::View::Shipped);
  app::EditorWindow& window = program.Window();
  window.show();
  // Recovery starts before any edit so that changes get copies. In the "recover" phase this start
  // also finds the leftover copy and asks the offer.
  window.StartRecovery(folder);
  if (phase == QLatin1String("recover")) {
    ChildDialogs::Print("TYPED", Named<QLineEdit>(window, "Edit35")->text());
    ChildDialogs::Print(
        "PENDING", window.Session().KeyEditPending() ? QStringLiteral("1") : QStringLiteral("0"));
    ChildDialogs::Print("TITLE", window.windowTitle());
  } else {
    MakeEdits(window);
  }
  if (phase == QLatin1String("edit")) {
    // Exit code 3 means the copy never showed up; the parent then sees the child end without the
    // marker.
    if (!test::EventuallyWithEvents([&] { return CopyWithTypedCellOnDisk(folder); })) return 3;
    ChildDialogs::Print("COPY-ON-DISK", {});
    // The child never returns here, so it can end only by being killed, as a crash would.
    for (;;) QTest::qWait(1000);  // until killed
  }
  // In "reference" this is the save made without any kill; in "recover" it saves the recovered
  // work. Both answer the question the same way, so their files can be compared byte for byte.
  window.SaveProjectAs();
  return 0;
}

struct ChildRun {
  QByteArray output;
  // -1 stays the value when the child never finished.
  int exitCode = -1;
};

class RecoveryProcessTest : public ::testing::Test {
 protected:
  QStringList Arguments(const char* phase, const QString& saveTo) const {
    // Five arguments plus the program name make the argc of 6 that main checks.
    return {QStringLiteral("--child"), QString::fromLatin1(phase), Folder(),
            scratch_.filePath(QStringLiteral("editor.conf")), saveTo};
  }
  QString Folder() const { return scratch_.filePath(QStringLiteral("recovery")); }
  QString Path(const char* name) const { return scratch_.filePath(QString::fromLatin1(name)); }

  ChildRun RunToEnd(const char* phase, const QString& saveTo) {
    QProcess child;
    Prepare(child);
    // /proc/self/exe runs this same test binary again as the child.
    child.start(QStringLiteral("/proc/self/exe"), Arguments(phase, saveTo));
    EXPECT_TRUE(child.waitForFinished(120000)) << phase;
    return {child.readAllStandardOutput(), child.exitCode()};
  }
  void Prepare(QProcess& child) const {
    // All three children get the same environment, with the state and config folders inside
    // scratch_, so runs share settings with each other but not with the user.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_STATE_HOME"),
                       scratch_.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                       scratch_.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QF40_COM1"), scratch_.filePath(QStringLiteral("no-port")));
    child.setProcessEnvironment(environment);
    // Merged channels put stderr into the output printed when an assertion fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
  }

  QTemporaryDir scratch_;
};

QByteArray Read(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

TEST_F(RecoveryProcessTest, KilledEditorsWorkComesBackAndSavesTheSame) {
  // What a save before the kill writes.
  const ChildRun reference = RunToEnd("reference", Path("reference.qfe"));
  ASSERT_EQ(reference.exitCode, 0) << reference.output.toStdString();

  QProcess editor;
  Prepare(editor);
  editor.start(QStringLiteral("/proc/self/exe"), Arguments("edit", Path("unused.qfe")));
  QByteArray said;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // The loop ends on the marker, at the deadline, or when the child has exited; each wait is at
  // most one second.
  while (!said.contains("COPY-ON-DISK") && std::chrono::steady_clock::now() < deadline &&
         editor.state() != QProcess::NotRunning) {
    editor.waitForReadyRead(1000);
    said += editor.readAll();
  }
  ASSERT_TRUE(said.contains("COPY-ON-DISK")) << said.toStdString();
  ::kill(static_cast<pid_t>(editor.processId()), SIGKILL);
  ASSERT_TRUE(editor.waitForFinished(30000));

  const ChildRun recovered = RunToEnd("recover", Path("recovered.qfe"));
  ASSERT_EQ(recovered.exitCode, 0) << recovered.output.toStdString();
  const QString output = QString::fromUtf8(recovered.output);
  EXPECT_TRUE(
      output.contains(QStringLiteral("OFFER 上次編輯的專案沒有正常結束。是否復原未儲存的變更?")))
      << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("TYPED 7\n"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("PENDING 1\n"))) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("QUESTION 是否儲存按鍵 1 的變更?")))
      << output.toStdString();
  // The file saved after recovery must match, byte for byte, the one saved without a kill.
  EXPECT_EQ(Read(Path("recovered.qfe")), Read(Path("reference.qfe")));
}

}  // namespace

int main(int argc, char** argv) {
  // Child runs are dispatched before gtest parses the arguments.
  if (argc == 6 && std::string(argv[1]) == "--child") return ChildMain(argc, argv);
  // The parent only starts processes and reads files, so a core application is enough.
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
