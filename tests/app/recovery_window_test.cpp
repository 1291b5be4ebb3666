// The window's recovery copy: written a moment after a change, removed after a save, and the
// question at start about a copy left by an editor that ended without saving.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include "app/EditorFixture.h"
#include "app/EventsWaiting.h"
#include "app/ProjectFolder.h"
#include "model/project_file.h"
#include "model/recovery_copy.h"
#include "model/recovery_fixtures.h"
#include "model/recovery_folder.h"

namespace test {
namespace {

using qf40::RecoveryCopy;

class RecoveryWindowTest : public EditorTest {
 protected:
  QString Folder() const { return folder_.path(); }
  // Recovery started, then unsaved work: key 1 of a new 3 x 1 project stored with bytes.
  void StartWithOneStoredKey() {
    form().StartRecovery(Folder());
    NewProject(0);
    ClickName(0);
    DataCell(0)->setText(QStringLiteral("01"));
    DataCell(1)->setText(QStringLiteral("41"));
    Store();
  }
  std::string FolderBytes() const { return QFile::encodeName(folder_.path()).toStdString(); }
  QStringList Entries(const QString& pattern) const {
    return QDir(folder_.path()).entryList({pattern}, QDir::Files);
  }
  QStringList Copies() const { return Entries(QStringLiteral("*.qf40-recovery")); }
  qf40::ReadRecovery ReadOnlyCopy() const {
    const QStringList copies = Copies();
    if (copies.size() != 1) return {};
    return qf40::ReadRecoveryCopy(
        QFile::encodeName(QDir(folder_.path()).filePath(copies.front())).toStdString());
  }
  // A copy left by an editor that is gone: written from its place, whose lock then goes.
  void LeaveCopy(const RecoveryCopy& copy) {
    std::string reason;
    std::optional<qf40::RecoveryFolder> other = qf40::RecoveryFolder::Open(FolderBytes(), reason);
    ASSERT_TRUE(other) << reason;
    ASSERT_FALSE(other->Write(copy));
  }
  QString StatusNote() { return form().findChild<QLabel*>(QStringLiteral("NoteStatus"))->text(); }

  ProjectFolder files_;

 private:
  QTemporaryDir folder_;
};

// A stored key and a cell typed only: both in the copy a moment later; the save removes it.
TEST_F(RecoveryWindowTest, CopyFollowsUnsavedWorkAndGoesWithTheSave) {
  StartWithOneStoredKey();
  ASSERT_TRUE(session().Changed());
  ClickCell(2);
  Type(QStringLiteral("7"));
  ASSERT_TRUE(EventuallyWithEvents([&] {
    const qf40::ReadRecovery read = ReadOnlyCopy();
    return read.good() && !read.copy->typedCells.empty();
  })) << Copies().join(',').toStdString();

  const RecoveryCopy copy = *ReadOnlyCopy().copy;
  EXPECT_EQ(copy.currentKey, 0);
  ASSERT_EQ(copy.typedCells.size(), 1u);
  EXPECT_EQ(copy.typedCells[0].cell, 2);
  EXPECT_EQ(copy.typedCells[0].text, U"7");
  const qf40::LoadedProject inCopy =
      qf40::DecodeProjectFile(copy.project.data(), copy.project.size());
  EXPECT_EQ(inCopy.table, session().Table());

  Store();
  const QString saved = files_.Path(QStringLiteral("saved.qfe"));
  dialogs.ChooseSave(saved);
  Trigger("SaveAsItem");
  ASSERT_FALSE(session().Changed());
  EXPECT_TRUE(EventuallyWithEvents([&] { return Copies().isEmpty(); }));
}

// "否" to the close question drops the work, and its copy with it.
TEST_F(RecoveryWindowTest, CloseAnsweredNoRemovesTheCopy) {
  StartWithOneStoredKey();
  ASSERT_TRUE(EventuallyWithEvents([&] { return ReadOnlyCopy().good(); }));
  dialogs.AnswerChoice(Answer::No);
  form().close();
  EXPECT_TRUE(EventuallyWithEvents([&] { return Copies().isEmpty(); }));
}

// Nothing unsaved, nothing written: a start and a selection leave the folder empty.
TEST_F(RecoveryWindowTest, NoCopyWithoutUnsavedWork) {
  form().StartRecovery(Folder());
  NewProject(0);
  ASSERT_FALSE(session().Changed());
  QTest::qWait(2500);
  EXPECT_TRUE(Copies().isEmpty());
}

TEST_F(RecoveryWindowTest, RecoverBringsTheWorkBackAsItWas) {
  const RecoveryCopy left = qf40::recovery_test::SampleCopy();
  LeaveCopy(left);
  dialogs.AnswerChoice(Answer::Yes);
  form().StartRecovery(Folder());

  ASSERT_EQ(dialogs.calls().size(), 1u);
  const auto& asked = dialogs.calls()[0];
  EXPECT_TRUE(
      asked.text.startsWith(QStringLiteral("上次編輯的專案沒有正常結束。是否復原未儲存的變更?")));
  EXPECT_TRUE(asked.text.contains(QString::fromUtf8(qf40::recovery_test::kSampleName)));
  EXPECT_EQ(asked.detail, QStringLiteral("復原|捨棄|稍後"));

  const qf40::LoadedProject project =
      qf40::DecodeProjectFile(left.project.data(), left.project.size());
  EXPECT_EQ(session().Table(), project.table);
  EXPECT_EQ(session().FileName(), left.fileName);
  EXPECT_EQ(session().InPlaceSaveTarget(), std::optional<std::string>(left.fileName));
  EXPECT_EQ(session().Mode(), qf40::DisplayMode::Ascii);
  EXPECT_EQ(session().CurrentKey(), 4);
  EXPECT_TRUE(session().Changed());
  EXPECT_TRUE(session().KeyEditPending());
  EXPECT_TRUE(form().windowTitle().contains(QLatin1Char('*')));
  for (const qf40::TypedCell& typed : left.typedCells) {
    EXPECT_EQ(DataCell(typed.cell)->text(), QString::fromStdU32String(typed.text)) << typed.cell;
  }
  // The copy is this editor's now: one copy, never offered to another start while it runs.
  EXPECT_EQ(Copies().size(), 1);
  std::string reason;
  std::optional<qf40::RecoveryFolder> other = qf40::RecoveryFolder::Open(FolderBytes(), reason);
  ASSERT_TRUE(other) << reason;
  EXPECT_TRUE(other->ScanLeftovers().offers.empty());
}

// Recovered work is in no file: taking back every step since leaves it unsaved and asked about on
// close, and the first save makes that state the saved one.
TEST_F(RecoveryWindowTest, UndoneStepsLeaveRecoveredWorkUnsaved) {
  const RecoveryCopy left = qf40::recovery_test::SampleCopy();
  LeaveCopy(left);
  dialogs.AnswerChoice(Answer::Yes);
  form().StartRecovery(Folder());
  ASSERT_TRUE(session().Changed());
  const qf40::KeyTable recovered = session().Table();

  Store();
  ASSERT_NE(session().Table(), recovered);
  Trigger("UndoItem");
  ASSERT_EQ(session().Table(), recovered);
  EXPECT_TRUE(session().Changed());
  EXPECT_TRUE(form().windowTitle().contains(QLatin1Char('*')));

  dialogs.Reset();
  dialogs.AnswerChoice(Answer::Cancel);
  EXPECT_FALSE(form().MayClose());
  EXPECT_TRUE(dialogs.ScriptUsed());

  dialogs.ChooseSave(files_.Path(QStringLiteral("recovered.qfe")));
  Trigger("SaveAsItem");
  ASSERT_FALSE(session().Changed());
  Trigger("RedoItem");
  Trigger("UndoItem");
  EXPECT_FALSE(session().Changed());
}

// "捨棄" of a recent copy asks again; "稍後" and a second "否" keep it for the next start.
TEST_F(RecoveryWindowTest, DiscardAndLaterAnswers) {
  struct Case {
    const char* name;
    bool recent;
    Answer answer;
    std::optional<bool> second;
    bool kept;
  };
  const Case cases[] = {
      {"later", true, Answer::Cancel, std::nullopt, true},
      {"discard old", false, Answer::No, std::nullopt, false},
      {"discard recent, confirmed", true, Answer::No, true, false},
      {"discard recent, taken back", true, Answer::No, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(Folder()).removeRecursively();
    RecoveryCopy left = qf40::recovery_test::SampleCopy();
    if (c.recent) left.lastChange = std::chrono::system_clock::now() - std::chrono::hours(1);
    LeaveCopy(left);
    dialogs.Reset();
    dialogs.AnswerChoice(c.answer);
    if (c.second) dialogs.AnswerQuestion(*c.second);
    const qf40::EditorSession before = session();
    // Each start of the recovery takes a place of its own, as a new editor would.
    form().StartRecovery(Folder());
    EXPECT_TRUE(dialogs.ScriptUsed());
    EXPECT_EQ(Copies().size(), c.kept ? 1 : 0);
    EXPECT_EQ(session().Table(), before.Table());
    EXPECT_FALSE(session().Changed());
  }
}

TEST_F(RecoveryWindowTest, DamagedCopyIsSetAsideAndSaidOnce) {
  QFile damaged(QDir(Folder()).filePath(QStringLiteral("editor-1-abcdef.qf40-recovery")));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("QF40RCV\ncut short");
  damaged.close();
  form().StartRecovery(Folder());
  EXPECT_TRUE(dialogs.calls().empty());
  EXPECT_TRUE(StatusNote().contains(QStringLiteral("復原副本無法讀取")));
  EXPECT_EQ(Entries(QStringLiteral("*.damaged")).size(), 1);
  EXPECT_TRUE(Copies().isEmpty());
}

}  // namespace
}  // namespace test
