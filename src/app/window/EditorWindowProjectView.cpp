// The window's side of the project commands: its slots hand over, and what they may see of it.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include "app/texts/FieldText.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeypadView.h"
#include "app/window/ProjectCommands.h"

namespace app {

QString EditorWindow::TitlePrefix() {
  // Most slots below only hand over to ProjectCommands, or let it read and set what the window
  // shows.
  return ProjectCommands::TitlePrefix();
}

void EditorWindow::OpenProject() {
  project_->OpenProject();
}

bool EditorWindow::SaveProject() {
  return project_->SaveProject();
}

void EditorWindow::SaveProjectAs() {
  project_->SaveProjectAs();
}

void EditorWindow::OpenProjectFile(const QString& path) {
  project_->OpenProjectFile(path);
}

void EditorWindow::OpenAfterQuestion(const QString& path) {
  project_->OpenAfterQuestion(path);
}

bool EditorWindow::MayClose() {
  return project_->MayLeaveProject();
}

void EditorWindow::Undo() {
  project_->Undo();
}

void EditorWindow::Redo() {
  project_->Redo();
}

void EditorWindow::StartRecovery(const QString& folder) {
  project_->StartRecovery(folder);
}

// The change runs through the project commands under the name in what, which is the step label
// that StoreKey, ClearKeyAsked and the rest pass in.
void EditorWindow::RecordEdit(const QString& what, const std::function<void()>& change) {
  project_->RecordEdit(what, change);
}

void EditorWindow::NoteUnsavedWork() {
  project_->NoteUnsavedWork();
}

// Returns SettleKeyEdit's answer: false means the typed cells were neither stored nor dropped, and
// the caller should stop.
bool EditorWindow::SettleTypedCells() {
  return SettleKeyEdit();
}

void EditorWindow::ShowCurrentKey() {
  ShowKey();
}

void EditorWindow::ClearKeyCells() {
  fields_->ClearCells();
}

void EditorWindow::FocusFirstKeyCell() {
  fields_->FocusDataCell(0);
}

bool EditorWindow::ShowsCurrentKey() const {
  return CurrentKeyValid();
}

qf40::CellTexts EditorWindow::ShownCells() const {
  return fields_->CellTexts();
}

void EditorWindow::ShowTypedCell(int cell, const qf40::CellText& text) {
  fields_->ShowCellText(cell, text);
}

qf40::LineSettingsLists EditorWindow::ShownLists() const {
  return TransmissionLists();
}

void EditorWindow::ShowLists(const qf40::LineSettingsLists& lists) {
  ShowTransmissionLists(lists);
}

qf40::ProjectSettings EditorWindow::ShownProjectSettings() const {
  return ShownSettings();
}

// This is the same masked list item that a selection uses to prepare an unused key.
std::uint8_t EditorWindow::NewKeyLineSettings() const {
  return PrepareLineSettings();
}

void EditorWindow::ShowAppliedLayout(int layout, bool keyPrepared) {
  ShowLayout(layout, keyPrepared);
}

void EditorWindow::ShowRestoredLayout(int layout) {
  // An unchanged layout is neither repainted nor reported again. The selection is painted
  // separately by ShowRestoredSelection.
  if (layout == shownLayout_) return;
  ShowLayoutPicture(layout);
  NoteKeysOutside(layout);
}

void EditorWindow::ShowRestoredSelection() {
  PaintSelection();
}

void EditorWindow::ShowDisplayMode(qf40::DisplayMode mode) {
  // The item is ticked and the cell rules change, but the key is not shown again here.
  actions_->TickDisplayMode(mode);
  ApplyCellRules(mode);
}

void EditorWindow::HideCover() {
  keypad_->HideCover();
}

void EditorWindow::ShowCover(const QString& text, const QString& tip, bool shown) {
  // The tool tip is always set. When the cover is not to be shown, its text is still stored for
  // later and the cover is hidden.
  keypad_->SetCoverToolTip(tip);
  if (shown) {
    keypad_->ShowCover(text);
  } else {
    keypad_->SetCoverText(text);
    keypad_->HideCover();
  }
}

bool EditorWindow::CoverShown() const {
  return keypad_->CoverShown();
}

void EditorWindow::ShowTitle(const QString& title) {
  setWindowTitle(title);
}

// Before a layout there is no project to save or to upload.
void EditorWindow::ShowProjectItems() {
  actions_->ShowProjectState(session_.CanSave(), session_.UploadEnabled());
}

void EditorWindow::ShowUploadItem() {
  actions_->EnableUpload(session_.UploadEnabled());
}

void EditorWindow::ShowStatusNote(const QString& text) {
  // This writes the note the same way SayOnStatusLine does: the tool tip holds the whole text that
  // the label may cut.
  noteStatus_->setText(text);
  noteStatus_->setToolTip(text);
  noteStatus_->show();
}

}  // namespace app
