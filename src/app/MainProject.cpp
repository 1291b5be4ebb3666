// Project files: new, open, save, and saving unsaved changes on close.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QUndoStack>

#include "app/Dialogs.h"
#include "app/FieldText.h"
#include "app/FileNames.h"
#include "app/Main.h"
#include "app/MessageTexts.h"
#include "app/RefusalReason.h"
#include "model/hex_text.h"
#include "model/layouts.h"
#include "model/project_file.h"

namespace {

// Turns a Qt path into the byte string through FileNameBytes; the session and the file loader take
// paths in that form.
std::string LocalPath(const QString& path) {
  return app::FileNameBytes(path).toStdString();
}

}  // namespace

void TForm1::UpdateUploadItem() {
  uploadItem_->setEnabled(session_.UploadEnabled());
}

// Before a layout there is no project to save or to upload.
void TForm1::UpdateProjectItems() {
  UpdateUploadItem();
  // Save and Save As ("N7", "SaveAsItem") are enabled or disabled together from the same
  // session_.CanSave() answer.
  const bool canSave = session_.CanSave();
  findChild<QAction*>(QStringLiteral("N7"))->setEnabled(canSave);
  findChild<QAction*>(QStringLiteral("SaveAsItem"))->setEnabled(canSave);
}

void TForm1::ShowCoverText(const QString& text) {
  label64_->setText(text);
  label64_->adjustSize();
  // adjustSize runs first so the label's size fits the new text, and then the label is centred.
  // For example, a 400×300 panel and a 120×20 label give (140, 140).
  label64_->move((coverPanel_->width() - label64_->width()) / 2,
                 (coverPanel_->height() - label64_->height()) / 2);
}

void TForm1::N5Click() {
  PrepareNewProject();
}

// With no changes it returns None and asks nothing. Yes saves and gives Saved, or Stop if the save
// was cancelled or failed. No gives Dropped, and Cancel gives Stop.
TForm1::Unsaved TForm1::SettleUnsavedChanges() {
  if (!session_.Changed()) return Unsaved::None;
  switch (dialogs_.QuestionWithCancel(this, app::text::kQuestionTitle,
                                      app::text::kSaveChangesQuestion)) {
    case Dialogs::Answer::Yes:
      // A cancelled or failed save stops the command, so the edits can still be kept.
      return SaveInPlaceOrAsk() == SaveOutcome::Saved ? Unsaved::Saved : Unsaved::Stop;
    case Dialogs::Answer::No:
      return Unsaved::Dropped;
    case Dialogs::Answer::Cancel:
      break;
  }
  return Unsaved::Stop;
}

// A key edit still being typed is settled first, then unsaved changes. Either one can stop the
// command, which then returns false and leaves the project as it was.
bool TForm1::PrepareNewProject() {
  if (!SettleKeyEdit()) return false;
  const Unsaved settled = SettleUnsavedChanges();
  if (settled == Unsaved::Stop) return false;
  coverPanel_->hide();
  // After a save the project keeps the name it was saved under.
  session_.StartNewProject(/*keepFileName=*/settled == Unsaved::Saved);
  // Edits are forgotten only after the session has started the new project, so no earlier step can
  // be undone into the empty one.
  ForgetEdits();
  SetTitle();
  ClearCells();
  ShowKey();
  UpdateUploadItem();
  return true;
}

void TForm1::N6Click() {
  // Uses the same two guards as a new project before the open dialog is shown.
  if (!SettleKeyEdit() || SettleUnsavedChanges() == Unsaved::Stop) return;
  // Cancelling the open dialog keeps the edits marked as unsaved.
  LoadProject();
}

void TForm1::OpenProjectFile(const QString& path) {
  LoadProjectFrom(path);
}

void TForm1::N7Click() {
  SaveProject();
}

// Returns whether the window may close: false when the key edit or the unsaved-changes question
// stops it.
bool TForm1::FormClose() {
  return SettleKeyEdit() && SettleUnsavedChanges() != Unsaved::Stop;
}

bool TForm1::SaveProject() {
  // A save takes what the fields show: typed cells are stored or dropped first.
  if (!SettleKeyEdit()) return false;
  return SaveInPlaceOrAsk() == SaveOutcome::Saved;
}

// A missing project gives Failed after an error box. A dismissed file dialog gives Cancelled.
// SettleUnsavedChanges treats both as Stop.
TForm1::SaveOutcome TForm1::SaveThroughDialog() {
  if (RefuseSaveWithoutProject()) return SaveOutcome::Failed;
  const std::optional<QString> chosen =
      dialogs_.SaveFileName(this, DialogStartFor(session_.SaveProposal()));
  if (!chosen) return SaveOutcome::Cancelled;
  return SaveTo(*chosen);
}

bool TForm1::RefuseSaveWithoutProject() {
  if (session_.CanSave()) return false;
  dialogs_.Message(this, app::text::kErrorTitle, app::text::kNoLayoutToSave, Dialogs::Icon::Error);
  return true;
}

// session_.Save returns a failure text on error. Then only the message is shown, with a hint to
// save elsewhere when saving in place, and the undo state, title and recent list stay as they
// were.
TForm1::SaveOutcome TForm1::SaveTo(const QString& path, bool inPlace) {
  if (const auto failure = session_.Save(LocalPath(path), ShownSettings())) {
    QString text = app::text::kSaveFailed.arg(path, QString::fromStdString(*failure));
    if (inPlace) text += QLatin1Char('\n') + app::text::kSaveElsewhereHint;
    dialogs_.Message(this, app::text::kErrorTitle, text, Dialogs::Icon::Error);
    return SaveOutcome::Failed;
  }
  // Marks the current undo state as the saved one. This happens only after a save that succeeded.
  undoStack_->setClean();
  SetTitle();
  RememberProjectFile(path);
  return SaveOutcome::Saved;
}

qf40::ProjectSettings TForm1::ShownSettings() const {
  // The four lists are stored by index, not by shown text. The three numbers are read from their
  // boxes the same way the upload reads its boxes.
  return {.baud = baudList()->currentIndex(),
          .dataBits = dataBitsList()->currentIndex(),
          .parity = parityList()->currentIndex(),
          .stopBits = stopBitsList()->currentIndex(),
          .onValue1 = qf40::NumberBoxInt(app::ToCellText(onValue1Box()->text())),
          .offValue = qf40::NumberBoxInt(app::ToCellText(offValueBox()->text())),
          .onValue2 = qf40::NumberBoxInt(app::ToCellText(onValue2Box()->text()))};
}

bool TForm1::LoadProject() {
  const std::optional<QString> chosen =
      dialogs_.OpenFileName(this, DialogStartFor(session_.FileName()));
  if (!chosen) return false;
  LoadProjectFrom(*chosen);
  return true;
}

void TForm1::LoadProjectFrom(const QString& path) {
  const qf40::LoadedProject loaded = qf40::LoadProjectFile(LocalPath(path));
  // The file is read once above; its contents, the path and the prepared line settings go to the
  // session, whose result says whether it was accepted and what settings and layout it carries.
  const qf40::LoadResult result = session_.Load(LocalPath(path), loaded, PrepareLineSettings());
  // Edit history is cleared after any load, whether the file was accepted or refused.
  ForgetEdits();

  // A file too short for the settings block leaves the lists as they were.
  if (result.settings) {
    SelectListItem(baudList(), result.settings->baud);
    SelectListItem(parityList(), result.settings->parity);
    SelectListItem(dataBitsList(), result.settings->dataBits);
    SelectListItem(stopBitsList(), result.settings->stopBits);
    // The lists are recorded only after all four have been set from the file.
    recordedLists_ = TransmissionLists();
  }
  ShowKey();
  SetTitle();
  // The cover is hidden first. A plain open only sets the text and leaves it hidden, while an
  // advanced file or a refused file shows it again.
  coverPanel_->hide();

  if (result.accepted) {
    if (session_.Document().AdvancedOpen()) {
      ShowCoverText(app::text::kAdvancedOpened);
      coverPanel_->show();
    } else {
      ShowCoverText(app::text::kFileOpened);
    }
    coverPanel_->setToolTip(QString());
  } else {
    ShowCoverText(app::text::kVersionError + QLatin1Char('\n') + app::RefusalReason(loaded));
    // The tooltip carries the loader's fuller verdict beside the short reason shown on the cover.
    coverPanel_->setToolTip(QString::fromStdString(qf40::DescribeVerdict(loaded)));
    coverPanel_->show();
  }

  UpdateUploadItem();
  // A layout is shown whenever the result has one, even for a refused file.
  if (result.layout) ShowLayout(*result.layout, result.keyPrepared);
  if (result.accepted) {
    // Only accepted files enter the recent-files list.
    RememberProjectFile(path);
    // Behind the advanced cover typing would go into cells nobody sees.
    if (coverPanel_->isHidden() && session_.HasCurrentKey()) FocusFirstCell();
  }
}
