// The real message boxes, questions and file dialogs behind the Dialogs seam.
#include "app/dialogs/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "app/ObjectNames.h"
#include "app/dialogs/FileDialogLocale.h"

namespace app {

namespace {

// The filter and suffix used by default for project file dialogs.
const QString kProjectFilter = QStringLiteral("QFE File (*.qfe)");
const QString kProjectSuffix = QStringLiteral("qfe");
const QString kQuestionBoxName = app::object_names::kQuestionBox;
const QString kPdfFilter = QStringLiteral("PDF (*.pdf)");
const QString kPdfSuffix = QStringLiteral("pdf");

// Maps the seam's icons onto QMessageBox's. None, and any value not listed, gives NoIcon.
QMessageBox::Icon BoxIcon(Dialogs::Icon icon) {
  switch (icon) {
    case Dialogs::Icon::Information:
      return QMessageBox::Information;
    case Dialogs::Icon::Warning:
      return QMessageBox::Warning;
    case Dialogs::Icon::Error:
      return QMessageBox::Critical;
    case Dialogs::Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

// A box without a caption of its own carries the application title.
QString Caption(const QString& title) {
  return title.isEmpty() ? QApplication::applicationName() : title;
}

// Runs a modal QFileDialog with its own event loop. Opening only accepts a file that exists, while
// saving takes any name. The default suffix is added when the user types none. Cancelling, or a
// dialog with nothing selected, gives nullopt.
std::optional<QString> RunFileDialog(QWidget* parent, const QString& initial,
                                     QFileDialog::AcceptMode mode,
                                     const QString& filter = kProjectFilter,
                                     const QString& suffix = kProjectSuffix) {
  QFileDialog dialog(parent);
  app::SpeakWindowLocale(dialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(suffix);
  // An initial path opens the dialog in its folder. Only when saving is its file name put into the
  // name box as well.
  if (!initial.isEmpty()) {
    const QFileInfo info(initial);
    dialog.setDirectory(info.absolutePath());
    if (mode == QFileDialog::AcceptSave) dialog.selectFile(info.fileName());
  }
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first();
}

}  // namespace

// A box with a single OK button. Detail text appears under the main text only when it is not
// empty.
void QtDialogs::Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                        const QString& detail) {
  QMessageBox box(BoxIcon(icon), Caption(title), text, QMessageBox::Ok, parent);
  if (!detail.isEmpty()) box.setInformativeText(detail);
  box.exec();
}

bool QtDialogs::Question(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Question, Caption(title), text, QMessageBox::Yes | QMessageBox::No,
                  parent);
  // The object name is what lets CloseQuestion find this box.
  box.setObjectName(kQuestionBoxName);
  box.setDefaultButton(QMessageBox::Yes);
  // Enter answers Yes; Escape, or closing the box, answers No, so the result is false.
  box.setEscapeButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

// Closes every question box under `parent`, at any depth, that carries the question name. A null
// parent does nothing.
void QtDialogs::CloseQuestion(QWidget* parent) {
  if (parent == nullptr) return;
  // Closing takes the escape button, No.
  for (QMessageBox* box : parent->findChildren<QMessageBox*>(kQuestionBoxName)) box->close();
}

Dialogs::Answer QtDialogs::QuestionWithCancel(QWidget* parent, const QString& title,
                                              const QString& text) {
  QMessageBox box(QMessageBox::Question, Caption(title), text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Yes);
  // Escape and the close box both give Cancel. Any result other than Yes or No also falls to
  // Cancel.
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes:
      return Answer::Yes;
    case QMessageBox::No:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

Dialogs::Answer QtDialogs::Choice(QWidget* parent, const QString& title, const QString& text,
                                  const QString& yes, const QString& no) {
  // The caller supplies the button labels. The second button is only added when `no` is not empty.
  QMessageBox box(QMessageBox::Question, Caption(title), text, QMessageBox::NoButton, parent);
  QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
  QPushButton* noButton = no.isEmpty() ? nullptr : box.addButton(no, QMessageBox::ActionRole);
  QPushButton* cancelButton = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  // Cancel is both the default and the escape button, so Enter, Escape and closing the box all
  // give Cancel.
  box.setDefaultButton(cancelButton);
  box.setEscapeButton(cancelButton);
  box.exec();
  if (box.clickedButton() == yesButton) return Answer::Yes;
  // Checking for null first keeps a missing second button from matching when no button was
  // clicked.
  if (noButton != nullptr && box.clickedButton() == noButton) return Answer::No;
  return Answer::Cancel;
}

Dialogs::Answer QtDialogs::ThreeWayChoice(QWidget* parent, const QString& title,
                                          const QString& text, const QString& yes,
                                          const QString& no, const QString& cancel) {
  QMessageBox box(QMessageBox::Question, Caption(title), text, QMessageBox::NoButton, parent);
  QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
  // DestructiveRole marks the second choice as the one that discards something.
  QPushButton* noButton = box.addButton(no, QMessageBox::DestructiveRole);
  QPushButton* cancelButton = box.addButton(cancel, QMessageBox::RejectRole);
  // Here Yes is the default, so Enter picks it, while Escape and the close box give Cancel.
  box.setDefaultButton(yesButton);
  box.setEscapeButton(cancelButton);
  box.exec();
  if (box.clickedButton() == yesButton) return Answer::Yes;
  if (box.clickedButton() == noButton) return Answer::No;
  return Answer::Cancel;
}

// Open a project: an existing .qfe file, with the initial path's folder as the starting point.
std::optional<QString> QtDialogs::OpenFileName(QWidget* parent, const QString& initial) {
  return RunFileDialog(parent, initial, QFileDialog::AcceptOpen);
}

// Save a project: any name, with .qfe added when no suffix is typed.
std::optional<QString> QtDialogs::SaveFileName(QWidget* parent, const QString& initial) {
  return RunFileDialog(parent, initial, QFileDialog::AcceptSave);
}

// The same save dialog, but with the PDF filter and the .pdf suffix.
std::optional<QString> QtDialogs::SavePdfFileName(QWidget* parent, const QString& initial) {
  return RunFileDialog(parent, initial, QFileDialog::AcceptSave, kPdfFilter, kPdfSuffix);
}

}  // namespace app
