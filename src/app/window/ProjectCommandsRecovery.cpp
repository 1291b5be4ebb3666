// Crash recovery: the copy kept while work is unsaved, and the question about a leftover copy.
#include <QDateTime>
#include <QStringList>
#include <QWidget>
#include <utility>

#include "app/desktop/FileNames.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/MessageTexts.h"
#include "app/window/ProjectCommands.h"
#include "app/window/ProjectView.h"
#include "app/window/RecoveryKeeper.h"

namespace app {

namespace {

QString RecoveryLocalTime(std::chrono::system_clock::time_point when) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString RecoveryText(const std::string& text) {
  return QString::fromLocal8Bit(text.c_str());
}

}  // namespace

// When the folder cannot be opened the reason goes to the status line and nothing else happens:
// the keeper's folder stays empty, so its WorkChanged and CopyTakenOver do nothing for the rest of
// the run.
void ProjectCommands::StartRecovery(const QString& folder) {
  if (const std::optional<std::string> reason = recovery_->Open(folder)) {
    view_.ShowStatusNote(text::kRecoveryUnavailable.arg(RecoveryText(*reason)));
    return;
  }
  // Set-aside copies and scan problems are gathered into one status note, joined by "; ", so a
  // start with several of them shows a single line.
  qf40::RecoveryScan scan = recovery_->Folder()->ScanLeftovers();
  QStringList notes;
  for (const qf40::SetAsideCopy& aside : scan.setAside) {
    notes << text::kRecoveryCopySetAside.arg(RecoveryText(aside.asidePath),
                                             RecoveryText(aside.reason));
  }
  for (const std::string& problem : scan.problems) notes << RecoveryText(problem);
  if (!notes.isEmpty()) view_.ShowStatusNote(notes.join(QStringLiteral("; ")));
  // The newest is asked about; the others stay for the next start.
  if (!scan.offers.empty()) OfferLeftover(std::move(scan.offers.front()));
  // Called after the offer, so the keeper sees the state that results, recovered work included.
  NoteUnsavedWork();
}

// Tells the keeper nothing is unsaved, which lets its schedule move on from writing copies.
void ProjectCommands::WorkSettled() {
  recovery_->WorkChanged(false);
}

// The copy is read out first because TakeOver and Discard consume `leftover`; after either one,
// only `copy` is used.
void ProjectCommands::OfferLeftover(qf40::LeftoverCopy leftover) {
  const qf40::RecoveryCopy copy = leftover.Copy();
  const QString question =
      text::kRecoveryQuestion.arg(FileNameFromBytes(QByteArray::fromStdString(copy.fileName)),
                                  RecoveryLocalTime(copy.lastChange));
  switch (dialogs_.ThreeWayChoice(window_, text::kQuestionTitle, question, text::kRecoverButton,
                                  text::kDiscardButton, text::kLaterButton)) {
    case Dialogs::Answer::Yes: {
      const std::optional<std::string> failure = recovery_->Folder()->TakeOver(std::move(leftover));
      // Without the old copy taken over, the recovered work is written anew as this editor's.
      if (failure) view_.ShowStatusNote(text::kRecoveryFailed.arg(RecoveryText(*failure)));
      RecoverProject(copy);
      // Only after a successful takeover does the keeper treat the old copy as its own and arm its
      // schedule.
      if (!failure) recovery_->CopyTakenOver();
      return;
    }
    case Dialogs::Answer::No: {
      // A copy whose last change is recent enough by DiscardNeedsSecondQuestion is removed only
      // after a second yes; a no there keeps the copy on disk.
      if (qf40::DiscardNeedsSecondQuestion(copy.lastChange, std::chrono::system_clock::now()) &&
          !dialogs_.Question(
              window_, text::kQuestionTitle,
              text::kDiscardRecentQuestion.arg(RecoveryLocalTime(copy.lastChange)))) {
        return;
      }
      if (const std::optional<std::string> failure = std::move(leftover).Discard()) {
        view_.ShowStatusNote(text::kRecoveryNotRemoved.arg(RecoveryText(*failure)));
      }
      return;
    }
    case Dialogs::Answer::Cancel:
      return;  // "稍後": the copy stays for the next start
  }
}

// ForgetEdits comes after Recover, so the recovered session counts as changed and no state of the
// fresh history is marked clean.
void ProjectCommands::RecoverProject(const qf40::RecoveryCopy& copy) {
  const qf40::LoadResult result = session_.Recover(copy, view_.NewKeyLineSettings());
  ForgetEdits();
  ShowLoadedLists(result);
  view_.ShowDisplayMode(session_.Mode());
  view_.HideCover();
  view_.ShowUploadItem();
  if (result.layout) view_.ShowAppliedLayout(*result.layout, /*keyPrepared=*/false);
  view_.ShowCurrentKey();
  // Only cells typed for the key that is current after recovery are put back; those of other keys
  // are skipped.
  for (const qf40::TypedCell& typed : copy.typedCells) {
    if (typed.key != session_.CurrentKey()) continue;
    view_.ShowTypedCell(typed.cell, typed.text);
  }
  ShowProjectState();
  if (session_.HasCurrentKey()) view_.FocusFirstKeyCell();
}

// Typed cells are added only while a key edit is pending and the cells show the current key. Each
// cell whose shown text equals the stored field is left out, so only real differences are kept.
qf40::RecoveryCopy ProjectCommands::RecoveryCopyNow(
    std::chrono::system_clock::time_point lastChange) const {
  qf40::RecoveryCopy copy = session_.ToRecoveryCopy(view_.ShownProjectSettings(), lastChange);
  if (!session_.KeyEditPending() || !view_.ShowsCurrentKey()) return copy;
  const qf40::ShownKey stored =
      qf40::ShowKeyFields(session_.Table(), session_.CurrentKey(), session_.Mode());
  qf40::CellTexts shown = view_.ShownCells();
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    qf40::CellText typed = std::move(shown[cell]);
    if (typed == stored.cells[cell]) continue;
    copy.typedCells.push_back({session_.CurrentKey(), cell, std::move(typed)});
  }
  return copy;
}

}  // namespace app
