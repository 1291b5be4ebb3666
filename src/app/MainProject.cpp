// Project files: new, open, save, and saving unsaved changes on close.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "app/Dialogs.h"
#include "app/FieldText.h"
#include "app/Main.h"
#include "app/MessageTexts.h"
#include "app/RefusalReason.h"
#include "model/hex_text.h"
#include "model/layouts.h"
#include "model/project_file.h"

namespace {

std::string LocalPath(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

}  // namespace

void TForm1::UpdateUploadItem() {
  uploadItem_->setEnabled(!closePortItem_->isChecked());
}

void TForm1::ShowCoverText(const QString& text) {
  label64_->setText(text);
  label64_->adjustSize();
  label64_->move((coverPanel_->width() - label64_->width()) / 2,
                 (coverPanel_->height() - label64_->height()) / 2);
}

void TForm1::N5Click() {
  PrepareNewProject();
}

TForm1::Unsaved TForm1::SettleUnsavedChanges() {
  if (!changed_) return Unsaved::None;
  switch (dialogs_.QuestionWithCancel(this, app::text::kQuestionTitle,
                                      app::text::kSaveChangesQuestion)) {
    case Dialogs::Answer::Yes:
      // A cancelled or failed save stops the command, so the edits can still be kept.
      return SaveThroughDialog() == SaveOutcome::Saved ? Unsaved::Saved : Unsaved::Stop;
    case Dialogs::Answer::No:
      return Unsaved::Dropped;
    case Dialogs::Answer::Cancel:
      break;
  }
  return Unsaved::Stop;
}

bool TForm1::PrepareNewProject() {
  const Unsaved settled = SettleUnsavedChanges();
  if (settled == Unsaved::Stop) return false;
  coverPanel_->hide();
  // After a save the project keeps the name it was saved under.
  if (settled != Unsaved::Saved) {
    fileName_ = app::text::kNewFileName;
    SetTitle();
  }
  changed_ = false;
  showsRefusedFile_ = false;
  ClearCells();
  document_.StartNew();
  ShowKey();
  UpdateUploadItem();
  return true;
}

void TForm1::N6Click() {
  if (SettleUnsavedChanges() == Unsaved::Stop) return;
  // Cancelling the open dialog keeps the edits marked as unsaved.
  if (LoadProject()) changed_ = false;
}

void TForm1::OpenProjectFile(const QString& path) {
  LoadProjectFrom(path);
  changed_ = false;
}

void TForm1::N7Click() {
  SaveProject();
}

bool TForm1::FormClose() {
  return SettleUnsavedChanges() != Unsaved::Stop;
}

bool TForm1::SaveProject() {
  return SaveThroughDialog() == SaveOutcome::Saved;
}

TForm1::SaveOutcome TForm1::SaveThroughDialog() {
  // A refused file is never offered as the place to save, so one click cannot overwrite it.
  const QString proposal =
      showsRefusedFile_ ? QFileInfo(fileName_).dir().filePath(app::text::kNewFileName) : fileName_;
  const std::optional<QString> chosen = dialogs_.SaveFileName(this, proposal);
  if (!chosen) return SaveOutcome::Cancelled;

  if (const auto failure = document_.Save(LocalPath(*chosen), ShownSettings())) {
    dialogs_.Message(this, app::text::kErrorTitle,
                     app::text::kSaveFailed.arg(*chosen, QString::fromStdString(*failure)),
                     Dialogs::Icon::Error);
    return SaveOutcome::Failed;
  }
  fileName_ = *chosen;
  SetTitle();
  changed_ = false;
  showsRefusedFile_ = false;
  return SaveOutcome::Saved;
}

qf40::ProjectSettings TForm1::ShownSettings() const {
  return {.baud = comboBoxes_[8]->currentIndex(),
          .dataBits = comboBoxes_[6]->currentIndex(),
          .parity = comboBoxes_[5]->currentIndex(),
          .stopBits = comboBoxes_[7]->currentIndex(),
          .onValue1 = qf40::NumberBoxInt(app::ToCellText(globalValueBoxes_[0]->text())),
          .offValue = qf40::NumberBoxInt(app::ToCellText(globalValueBoxes_[1]->text())),
          .onValue2 = qf40::NumberBoxInt(app::ToCellText(globalValueBoxes_[2]->text()))};
}

bool TForm1::LoadProject() {
  const std::optional<QString> chosen = dialogs_.OpenFileName(this, fileName_);
  if (!chosen) return false;
  LoadProjectFrom(*chosen);
  return true;
}

void TForm1::LoadProjectFrom(const QString& path) {
  const qf40::LoadedProject loaded = qf40::LoadProjectFile(LocalPath(path));
  const qf40::LoadResult result = document_.Load(loaded, PrepareLineSettings());

  // A file too short for the settings block leaves the lists as they were.
  if (result.settings) {
    SelectListItem(comboBoxes_[8], result.settings->baud);
    SelectListItem(comboBoxes_[5], result.settings->parity);
    SelectListItem(comboBoxes_[6], result.settings->dataBits);
    SelectListItem(comboBoxes_[7], result.settings->stopBits);
  }
  ShowKey();
  fileName_ = path;
  SetTitle();
  coverPanel_->hide();
  showsRefusedFile_ = !result.accepted;

  if (result.accepted) {
    if (document_.AdvancedOpen()) {
      ShowCoverText(app::text::kAdvancedOpened);
      coverPanel_->show();
    } else {
      ShowCoverText(app::text::kFileOpened);
    }
    coverPanel_->setToolTip(QString());
    UpdateUploadItem();
  } else {
    uploadItem_->setEnabled(false);
    ShowCoverText(app::text::kVersionError + QLatin1Char('\n') + app::RefusalReason(loaded));
    coverPanel_->setToolTip(QString::fromStdString(qf40::DescribeVerdict(loaded)));
    coverPanel_->show();
  }

  if (result.layout) ShowLayout(*result.layout, result.keyPrepared);
}
