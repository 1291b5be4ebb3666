// Crash recovery in the window: the recovery copy kept while work is unsaved, and the question
// about a copy left by an editor that ended without saving.
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <utility>

#include "app/desktop/FileNames.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorWindow.h"
#include "app/window/RecoveryKeeper.h"
#include "model/key_fields.h"

namespace app {

namespace {

QString LocalTime(std::chrono::system_clock::time_point when) {
  // The time is cut to whole milliseconds since the epoch, and QDateTime shows it in local time,
  // down to the second.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
  return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString FromLocal(const std::string& text) {
  // Reasons and paths from the recovery code are decoded from the local 8-bit encoding.
  return QString::fromLocal8Bit(text.c_str());
}

}  // namespace

void EditorWindow::StartRecovery(const QString& folder) {
  // If the keeper cannot open the folder, the reason goes to the status line. No scan or offer
  // follows, and unsaved work is not reported.
  if (const std::optional<std::string> reason = recovery_->Open(folder)) {
    SayOnStatusLine(text::kRecoveryUnavailable.arg(FromLocal(*reason)));
    return;
  }
  qf40::RecoveryScan scan = recovery_->Folder()->ScanLeftovers();
  QStringList notes;
  for (const qf40::SetAsideCopy& aside : scan.setAside) {
    notes << text::kRecoveryCopySetAside.arg(FromLocal(aside.asidePath), FromLocal(aside.reason));
  }
  for (const std::string& problem : scan.problems) notes << FromLocal(problem);
  // All set-aside copies and problems are joined into one status note with "; " between them.
  if (!notes.isEmpty()) SayOnStatusLine(notes.join(QStringLiteral("; ")));
  // The newest is asked about; the others stay for the next start.
  if (!scan.offers.empty()) OfferLeftover(std::move(scan.offers.front()));
  // The keeper learns the state of the work after any recovery the question led to.
  NoteUnsavedWork();
}

void EditorWindow::OfferLeftover(qf40::LeftoverCopy leftover) {
  // The copy is read before the leftover is moved into TakeOver or Discard, so it is still usable
  // after the move.
  const qf40::RecoveryCopy copy = leftover.Copy();
  const QString question = text::kRecoveryQuestion.arg(
      FileNameFromBytes(QByteArray::fromStdString(copy.fileName)), LocalTime(copy.lastChange));
  switch (dialogs_.ThreeWayChoice(this, text::kQuestionTitle, question, text::kRecoverButton,
                                  text::kDiscardButton, text::kLaterButton)) {
    case Dialogs::Answer::Yes: {
      const std::optional<std::string> failure = recovery_->Folder()->TakeOver(std::move(leftover));
      // Without the old copy taken over, the recovered work is written anew as this editor's.
      if (failure) SayOnStatusLine(text::kRecoveryFailed.arg(FromLocal(*failure)));
      RecoverProject(copy);
      // The take-over is recorded only when it succeeded. After a failure the recovered project is
      // still loaded.
      if (!failure) recovery_->CopyTakenOver();
      return;
    }
    case Dialogs::Answer::No: {
      // Whether a second question is needed depends on the copy's last change and the present
      // time. Answering no to it keeps the copy.
      if (qf40::DiscardNeedsSecondQuestion(copy.lastChange, std::chrono::system_clock::now()) &&
          !dialogs_.Question(this, text::kQuestionTitle,
                             text::kDiscardRecentQuestion.arg(LocalTime(copy.lastChange)))) {
        return;
      }
      // Discard consumes the leftover. A failure to remove it is only reported, and the question
      // is not asked again.
      if (const std::optional<std::string> failure = std::move(leftover).Discard()) {
        SayOnStatusLine(text::kRecoveryNotRemoved.arg(FromLocal(*failure)));
      }
      return;
    }
    case Dialogs::Answer::Cancel:
      return;  // "稍後": the copy stays for the next start
  }
}

void EditorWindow::RecoverProject(const qf40::RecoveryCopy& copy) {
  const qf40::LoadResult result = session_.Recover(copy, PrepareLineSettings());
  // Undo history is forgotten, so no step can lead back to the project that was shown before the
  // recovery.
  ForgetEdits();
  // The lists are restored only when the copy carried settings. Otherwise the shown lists stay.
  if (result.settings) {
    const qf40::ProjectSettings& settings = *result.settings;
    ShowTransmissionLists({.baud = settings.baud,
                           .parity = settings.parity,
                           .dataBits = settings.dataBits,
                           .stopBits = settings.stopBits});
  }
  hexModeItem_->setChecked(session_.Mode() == qf40::DisplayMode::Hex);
  asciiModeItem_->setChecked(session_.Mode() == qf40::DisplayMode::Ascii);
  ApplyCellRules(session_.Mode());
  coverPanel_->hide();
  UpdateUploadItem();
  // A known layout is shown without a prepared key, so no line-settings byte is put into the port
  // controls.
  if (result.layout) ShowLayout(*result.layout, /*keyPrepared=*/false);
  ShowKey();
  // Typed cells are put back after ShowKey, which would otherwise overwrite them. Cells typed for
  // any key other than the current one are dropped.
  for (const qf40::TypedCell& typed : copy.typedCells) {
    if (typed.key != session_.CurrentKey()) continue;
    fields_->ShowCellText(typed.cell, typed.text);
  }
  SetTitle();
  if (session_.HasCurrentKey()) FocusFirstCell();
}

void EditorWindow::NoteUnsavedWork() {
  // Nothing happens until a keeper exists. Work counts as unsaved while the project changed or
  // cells are typed but not stored.
  if (recovery_ != nullptr) recovery_->WorkChanged(session_.Changed() || session_.KeyEditPending());
}

qf40::RecoveryCopy EditorWindow::RecoveryCopyNow(
    std::chrono::system_clock::time_point lastChange) const {
  qf40::RecoveryCopy copy = session_.ToRecoveryCopy(ShownSettings(), lastChange);
  // Typed cells are added only while an edit is pending on a valid key. Only cells whose text
  // differs from the stored form are kept: if only cell 2 differs, the copy gets one entry,
  // {current key, 2, its text}.
  if (!session_.KeyEditPending() || !CurrentKeyValid()) return copy;
  const qf40::ShownKey stored =
      qf40::ShowKeyFields(session_.Table(), session_.CurrentKey(), session_.Mode());
  qf40::CellTexts shown = fields_->CellTexts();
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    qf40::CellText typed = std::move(shown[cell]);
    if (typed == stored.cells[cell]) continue;
    copy.typedCells.push_back({session_.CurrentKey(), cell, std::move(typed)});
  }
  return copy;
}

void EditorWindow::SayOnStatusLine(const QString& text) {
  noteStatus_->setText(text);
  noteStatus_->setToolTip(text);
  noteStatus_->show();
}

}  // namespace app
