// Selecting, showing and storing a key, and the operations on the current key.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

#include "app/artwork/Artwork.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/Cp950.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeyFieldsView.h"
#include "app/window/KeypadView.h"
#include "app/window/ProjectCommands.h"
#include "model/line_settings.h"
#include "model/record_lifecycle.h"

namespace app {

namespace {

// Right and middle clicks keep their own button, and any other button becomes Left: the keypad
// walk and the layout display pass Qt::LeftButton, and a back or extra mouse button also selects
// as a left click.
qf40::ProjectDocument::Button DocumentButton(Qt::MouseButton button) {
  if (button == Qt::RightButton) return qf40::ProjectDocument::Button::Right;
  if (button == Qt::MiddleButton) return qf40::ProjectDocument::Button::Middle;
  return qf40::ProjectDocument::Button::Left;
}

}  // namespace

bool EditorWindow::CurrentKeyValid() const {
  return session_.HasCurrentKey();
}

// Reads the table record at the session's current key. PasteKey and the menus' key-in-use test
// check CurrentKeyValid before calling it.
qf40::ConstRecordView EditorWindow::CurrentRecord() const {
  return session_.Table().record(session_.CurrentKey());
}

// A selection prepares an unused key with the item of the hidden port baud list.
std::uint8_t EditorWindow::PrepareLineSettings() const {
  // Only the low byte of the list item survives the mask, so an item of 3 gives 3 and an item of
  // 259 would also give 3.
  return static_cast<std::uint8_t>(fields_->PortBaudItem() & 0xFF);
}

// Clicks on cells that NameCellSlot does not map to a slot are ignored. The modifiers and the
// coordinates are not used.
void EditorWindow::SelectKey(QLineEdit* cell, Qt::MouseButton button,
                             Qt::KeyboardModifiers /*shift*/, int /*x*/, int /*y*/) {
  if (const auto slot = fields_->NameCellSlot(cell)) SelectSlot(*slot, button);
}

void EditorWindow::SelectSlot(int slot, Qt::MouseButton button) {
  // A show of any key, the current one too, would replace the typed cells.
  if (!SettleKeyEdit()) return;
  // SelectSlot runs only after SettleKeyEdit agrees, so a refused settle leaves the old key shown
  // and selected. The session reports whether it prepared an unused key with the given line
  // settings, and ShowSelection uses that flag.
  const bool prepared = session_.SelectKey(slot, DocumentButton(button), PrepareLineSettings());
  ShowSelection(button, prepared);
}

void EditorWindow::ShowSelection(Qt::MouseButton button, bool prepared) {
  // The cursor is read once, before anything is repainted, as the place where a right click's
  // pop-up opens.
  const QPoint mouse = QCursor::pos();
  PaintSelection();

  if (button == Qt::RightButton) {
    // The second argument says whether the key holds a record in use, so the items that need such
    // a key can be enabled or not.
    actions_->PopUpKeyMenu(mouse, !qf40::IsUnused(CurrentRecord()));
  } else if (prepared) {
    // Only a key the selection has just prepared shows its line-settings byte in the port
    // controls.
    fields_->ShowLineSettingsByte(CurrentRecord()[qf40::field::kLineSettings]);
  }

  ShowKey();
  // ShowKey refreshes the names and the fields first, and then the first data cell takes the
  // focus.
  fields_->FocusDataCell(0);
}

// Ends any rename in progress: every name cell read-only, the current one aqua.
void EditorWindow::PaintSelection() {
  // -1 marks no name cell as current while no key is selected. The marker is still placed from the
  // positions of the shown layout.
  fields_->PaintKeyNameCells(CurrentKeyValid() ? session_.CurrentKey() : -1);
  keypad_->PlaceMarker(keyPositions_, session_.CurrentKey());
}

void EditorWindow::ShowKeyNames() {
  fields_->ShowKeyNames(session_.Table());
}

void EditorWindow::ShowKey() {
  ShowKeyNames();
  // The cells are formatted for the current display mode, so the same record reads differently in
  // hex and ASCII.
  fields_->ShowKeyFields(
      qf40::ShowKeyFields(session_.Table(), session_.CurrentKey(), session_.Mode()));
}

qf40::LineSettingsLists EditorWindow::TransmissionLists() const {
  return fields_->TransmissionLists();
}

void EditorWindow::ShowTransmissionLists(const qf40::LineSettingsLists& lists) {
  fields_->ShowTransmissionLists(lists);
}

void EditorWindow::StoreKey() {
  // The result starts as NoCurrentKey, and the store inside RecordEdit overwrites it. After a
  // CountTooLarge error ShowKey is not called, so the typed cells stay on screen to be corrected.
  qf40::StoreResult result = qf40::StoreResult::NoCurrentKey;
  RecordEdit(app::text::kStoreStep.arg(KeyNumberText()),
             [&] { result = session_.Store(fields_->CollectKeyFields()); });
  switch (result) {
    case qf40::StoreResult::CountTooLarge:
      dialogs_.Message(this, app::text::kErrorTitle, app::text::kCountError, Dialogs::Icon::Error);
      return;
    case qf40::StoreResult::NoCurrentKey:
      return;
    case qf40::StoreResult::Stored:
      ShowKey();
      return;
  }
}

// Clearing by the button asks a question only when cells were edited, while ClearKeyFromMenu
// always asks. Each path calls its own session clear.
void EditorWindow::ClearKeyAsked() {
  if (!CurrentKeyValid()) return;
  if (session_.CellsEdited() &&
      !dialogs_.Question(this, app::text::kQuestionTitle, app::text::kClearQuestion)) {
    return;
  }
  RecordEdit(app::text::kClearStep.arg(KeyNumberText()), [this] { session_.ClearKeyByButton(); });
  ShowKey();
}

void EditorWindow::ClearKeyFromMenu() {
  if (!CurrentKeyValid()) return;
  if (!dialogs_.Question(this, app::text::kQuestionTitle, app::text::kClearQuestion)) return;
  RecordEdit(app::text::kClearStep.arg(KeyNumberText()), [this] { session_.ClearKeyByMenu(); });
  ShowKey();
}

// The project counts as changed as soon as a rename starts, before any name is typed, and the
// project state is shown again.
void EditorWindow::StartRename() {
  if (!CurrentKeyValid()) return;
  fields_->StartRenameCell(session_.CurrentKey());
  session_.MarkChanged(true);
  project_->ShowProjectState();
}

void EditorWindow::CopyKey() {
  if (!CurrentKeyValid()) return;
  // The copy does not go through RecordEdit, so it is not an undo step. Only the project state is
  // refreshed afterwards.
  session_.CopyKey();
  project_->ShowProjectState();
}

void EditorWindow::PasteKey() {
  if (!CurrentKeyValid()) return;
  // The overwrite question comes only when the target key already holds a record in use. A paste
  // onto an unused key goes straight through.
  if (qf40::IsInUse(CurrentRecord()) &&
      !dialogs_.Question(this, app::text::kQuestionTitle, app::text::kOverwriteQuestion)) {
    return;
  }
  RecordEdit(app::text::kPasteStep.arg(KeyNumberText()), [this] { session_.PasteKey(); });
  ShowKey();
}

void EditorWindow::TransmissionListsChanged() {
  // The lists are encoded into one byte outside the edit. The lambda captures that byte by value
  // and sets it on the keys as a single recorded step.
  const std::uint8_t value = qf40::EncodeLineSettingsByte(TransmissionLists());
  RecordEdit(app::text::kLineSettingsStep,
             [this, value] { session_.SetLineSettingsOfKeys(value); });
}

}  // namespace app
