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

#include "app/desktop/FileNames.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/texts/RefusalReason.h"
#include "app/window/EditorWindow.h"
#include "model/hex_text.h"
#include "model/layouts.h"
#include "model/project_file.h"

namespace app {

namespace {

std::string LocalPath(const QString& path) {
  return app::FileNameBytes(path).toStdString();
}

}  // namespace

void EditorWindow::UpdateUploadItem() {
  uploadItem_->setEnabled(session_.UploadEnabled());
}

// Before a layout there is no project to save or to upload.
void EditorWindow::UpdateProjectItems() {
  UpdateUploadItem();
  const bool canSave = session_.CanSave();
  saveItem_->setEnabled(canSave);
  saveAsItem_->setEnabled(canSave);
}

void EditorWindow::ShowCoverText(const QString& text) {
  coverText_->setText(text);
  coverText_->adjustSize();
  coverText_->move((coverPanel_->width() - coverText_->width()) / 2,
                   (coverPanel_->height() - coverText_->height()) / 2);
}

EditorWindow::Unsaved EditorWindow::SettleUnsavedChanges() {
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

bool EditorWindow::PrepareNewProject() {
  if (!SettleKeyEdit()) return false;
  const Unsaved settled = SettleUnsavedChanges();
  if (settled == Unsaved::Stop) return false;
  coverPanel_->hide();
  // After a save the project keeps the name it was saved under.
  session_.StartNewProject(/*keepFileName=*/settled == Unsaved::Saved);
  ForgetEdits();
  SetTitle();
  ClearCells();
  ShowKey();
  UpdateUploadItem();
  return true;
}

void EditorWindow::OpenProject() {
  if (!SettleKeyEdit() || SettleUnsavedChanges() == Unsaved::Stop) return;
  // Cancelling the open dialog keeps the edits marked as unsaved.
  LoadProject();
}

void EditorWindow::OpenProjectFile(const QString& path) {
  LoadProjectFrom(path);
}

bool EditorWindow::MayClose() {
  return SettleKeyEdit() && SettleUnsavedChanges() != Unsaved::Stop;
}

bool EditorWindow::SaveProject() {
  // A save takes what the fields show: typed cells are stored or dropped first.
  if (!SettleKeyEdit()) return false;
  return SaveInPlaceOrAsk() == SaveOutcome::Saved;
}

EditorWindow::SaveOutcome EditorWindow::SaveThroughDialog() {
  if (RefuseSaveWithoutProject()) return SaveOutcome::Failed;
  const std::optional<QString> chosen =
      dialogs_.SaveFileName(this, DialogStartFor(session_.SaveProposal()));
  if (!chosen) return SaveOutcome::Cancelled;
  return SaveTo(*chosen);
}

bool EditorWindow::RefuseSaveWithoutProject() {
  if (session_.CanSave()) return false;
  dialogs_.Message(this, app::text::kErrorTitle, app::text::kNoLayoutToSave, Dialogs::Icon::Error);
  return true;
}

EditorWindow::SaveOutcome EditorWindow::SaveTo(const QString& path, bool inPlace) {
  if (const auto failure = session_.Save(LocalPath(path), ShownSettings())) {
    QString text = app::text::kSaveFailed.arg(path, QString::fromStdString(*failure));
    if (inPlace) text += QLatin1Char('\n') + app::text::kSaveElsewhereHint;
    dialogs_.Message(this, app::text::kErrorTitle, text, Dialogs::Icon::Error);
    return SaveOutcome::Failed;
  }
  undoStack_->setClean();
  SetTitle();
  RememberProjectFile(path);
  return SaveOutcome::Saved;
}

qf40::ProjectSettings EditorWindow::ShownSettings() const {
  const qf40::LineSettingsLists lists = TransmissionLists();
  const std::array<std::int32_t, 3> values = fields_->GlobalValues();
  return {.baud = lists.baud,
          .dataBits = lists.dataBits,
          .parity = lists.parity,
          .stopBits = lists.stopBits,
          .onValue1 = values[0],
          .offValue = values[1],
          .onValue2 = values[2]};
}

bool EditorWindow::LoadProject() {
  const std::optional<QString> chosen =
      dialogs_.OpenFileName(this, DialogStartFor(session_.FileName()));
  if (!chosen) return false;
  LoadProjectFrom(*chosen);
  return true;
}

void EditorWindow::LoadProjectFrom(const QString& path) {
  const qf40::LoadedProject loaded = qf40::LoadProjectFile(LocalPath(path));
  const qf40::LoadResult result = session_.Load(LocalPath(path), loaded, PrepareLineSettings());
  ForgetEdits();

  // A file too short for the settings block leaves the lists as they were.
  if (result.settings) {
    const qf40::ProjectSettings& settings = *result.settings;
    ShowTransmissionLists({.baud = settings.baud,
                           .parity = settings.parity,
                           .dataBits = settings.dataBits,
                           .stopBits = settings.stopBits});
  }
  ShowKey();
  SetTitle();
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
    coverPanel_->setToolTip(QString::fromStdString(qf40::DescribeVerdict(loaded)));
    coverPanel_->show();
  }

  UpdateUploadItem();
  if (result.layout) ShowLayout(*result.layout, result.keyPrepared);
  if (result.accepted) {
    RememberProjectFile(path);
    // Behind the advanced cover typing would go into cells nobody sees.
    if (coverPanel_->isHidden() && session_.HasCurrentKey()) FocusFirstCell();
  }
}

}  // namespace app
