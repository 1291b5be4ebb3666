// Selecting, showing and storing a key, and the operations on the current key.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

#include "app/Cp950.h"
#include "app/Dialogs.h"
#include "app/FieldText.h"
#include "app/Main.h"
#include "app/MessageTexts.h"
#include "app/artwork/Artwork.h"
#include "model/line_settings.h"
#include "model/record_lifecycle.h"

namespace {

// Maps the Qt mouse button onto the document's three-way choice. Any button other than right or
// middle, including none, counts as left.
qf40::ProjectDocument::Button DocumentButton(Qt::MouseButton button) {
  if (button == Qt::RightButton) return qf40::ProjectDocument::Button::Right;
  if (button == Qt::MiddleButton) return qf40::ProjectDocument::Button::Middle;
  return qf40::ProjectDocument::Button::Left;
}

}  // namespace

bool TForm1::CurrentKeyValid() const {
  return document_.HasCurrentKey();
}

// Looked up on each call, so it always follows the document's current key.
qf40::RecordView TForm1::CurrentRecord() {
  return document_.Table().record(document_.CurrentKey());
}

// A selection prepares an unused key with the item of the hidden port baud list.
std::uint8_t TForm1::PrepareLineSettings() const {
  // The list's index becomes the byte. With no selection, currentIndex is -1, and -1 & 0xFF gives
  // 0xFF.
  return static_cast<std::uint8_t>(comboBoxes_[1]->currentIndex() & 0xFF);
}

QColor TForm1::WindowBackground() const {
  return palette().color(QPalette::Window);
}

QColor TForm1::WindowColour() const {
  return palette().color(QPalette::Base);
}

// Only the Base role changes, so the cell keeps its other palette colours.
void TForm1::PaintCell(QLineEdit* cell, const QColor& colour) {
  QPalette cellPalette = cell->palette();
  cellPalette.setColor(QPalette::Base, colour);
  cell->setPalette(cellPalette);
}

// Clicks on cells that are not name cells are ignored. The cell's index in nameCells_ is the key
// number handed to the document, which reports whether it prepared that key's line settings byte.
void TForm1::SelectKey(QLineEdit* cell, Qt::MouseButton button, Qt::KeyboardModifiers /*shift*/,
                       int /*x*/, int /*y*/) {
  const auto found = std::ranges::find(nameCells_, cell);
  if (found == nameCells_.end()) return;
  const int next = static_cast<int>(found - nameCells_.begin());
  const bool prepared = document_.SelectKey(next, DocumentButton(button), PrepareLineSettings());
  ShowSelection(button, prepared);
}

void TForm1::ShowSelection(Qt::MouseButton button, bool prepared) {
  // Every name cell is reset to the window background and made read-only, which ends a rename
  // started by N12Click.
  for (QLineEdit* nameCell : nameCells_) {
    PaintCell(nameCell, WindowBackground());
    nameCell->setReadOnly(true);
  }
  const QPoint mouse = QCursor::pos();
  const int current = document_.CurrentKey();
  // Only the first kKeyColourCount cells get their own colour. The current key is painted last, so
  // aqua covers its key colour.
  for (int key = 0; key < kKeyColourCount; ++key) PaintCell(nameCells_[key], keyCellColours_[key]);
  PaintCell(nameCells_[current], kAqua);
  PlaceSelectionMarker();

  // A right click opens the key popup at the cursor. Its first three items (N4, N8, N12) are
  // disabled for an unused record, while copy and paste stay enabled.
  if (button == Qt::RightButton) {
    const bool unused = qf40::IsUnused(CurrentRecord());
    for (int item = 0; item < 3; ++item) keyPopupItems_[item]->setEnabled(!unused);
    keyPopup_->popup(mouse);
  } else if (prepared) {
    // After a selection that prepared the key, the line-settings box shows the newly written
    // record byte 3 in hex.
    edit98_->setText(app::ToQString(qf40::ByteToHex(CurrentRecord()[qf40::field::kLineSettings])));
  }

  // Focus goes back to data cell 0 after every selection, so typing starts at the first cell.
  ShowKey();
  focusedCell_ = 0;
  dataCells_[0]->setFocus();
}

void TForm1::PlaceSelectionMarker() {
  const qf40::Point place = qf40::SelectionMarkerPlace(keyPositions_, document_.CurrentKey());
  selectionMarker_->move(place.x, place.y);
}

void TForm1::ShowKeyNames() {
  // In-use slots show their Big5 name decoded to Unicode. Other slots are blanked, so names from
  // earlier content do not stay on screen.
  for (int slot = 0; slot < qf40::kKeySlotCount; ++slot) {
    const auto record = document_.Table().record(slot);
    if (qf40::IsInUse(record)) {
      nameCells_[slot]->setText(app::FromCp950(qf40::ReadKeyName(record)));
    } else {
      nameCells_[slot]->clear();
    }
  }
}

void TForm1::ShowKey() {
  ShowKeyNames();
  // The model formats every value for the current display mode; here the strings are only copied
  // into the controls.
  const qf40::ShownKey shown =
      qf40::ShowKeyFields(document_.Table(), document_.CurrentKey(), displayMode_);
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    dataCells_[cell]->setText(app::ToQString(shown.cells[cell]));
  }
  // The box is updated only when the model supplies a value; otherwise it keeps its text.
  if (shown.lineSettingsHex) edit98_->setText(app::ToQString(*shown.lineSettingsHex));
  for (std::size_t box = 0; box < checkBoxes_.size(); ++box) {
    checkBoxes_[box]->setChecked(shown.options[box]);
  }
  // SelectListItem blocks signals, so showing a key does not trigger the lists' change handlers.
  SelectListItem(comboBoxes_[2], shown.relayItem);
  SelectListItem(comboBoxes_[3], shown.sendModeItem);
  SelectListItem(comboBoxes_[4], shown.readStepItem);
  label7_->setText(app::ToQString(shown.keyNumber));
  label8_->setText(app::ToQString(shown.keyNumber));
  globalValueBoxes_[0]->setText(app::ToQString(shown.onValue1));
  globalValueBoxes_[1]->setText(app::ToQString(shown.offValue));
  globalValueBoxes_[2]->setText(app::ToQString(shown.onValue2));
}

qf40::LineSettingsLists TForm1::TransmissionLists() const {
  // Each line setting comes from its own list: baud from ComboBox8, parity from ComboBox5, data
  // bits from ComboBox6 and stop bits from ComboBox7.
  return {.baud = comboBoxes_[8]->currentIndex(),
          .parity = comboBoxes_[5]->currentIndex(),
          .dataBits = comboBoxes_[6]->currentIndex(),
          .stopBits = comboBoxes_[7]->currentIndex()};
}

// Only raw texts, list indices and check states are gathered. Parsing and range checks are left to
// StoreKeyFields, in the display mode in force.
qf40::KeyFields TForm1::CollectKeyFields() const {
  qf40::KeyFields fields;
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    fields.cells[cell] = app::ToCellText(dataCells_[cell]->text());
  }
  fields.lists = TransmissionLists();
  fields.relayItem = comboBoxes_[2]->currentIndex();
  fields.sendModeItem = comboBoxes_[3]->currentIndex();
  fields.readStepItem = comboBoxes_[4]->currentIndex();
  for (std::size_t box = 0; box < checkBoxes_.size(); ++box) {
    fields.options[box] = checkBoxes_[box]->isChecked();
  }
  fields.onValue1 = app::ToCellText(globalValueBoxes_[0]->text());
  fields.offValue = app::ToCellText(globalValueBoxes_[1]->text());
  fields.onValue2 = app::ToCellText(globalValueBoxes_[2]->text());
  return fields;
}

void TForm1::StoreKey() {
  // On a count error a message box appears and changed_ stays as it was. With no current key the
  // store is skipped without a message.
  switch (qf40::StoreKeyFields(document_.Table(), document_.CurrentKey(), CollectKeyFields(),
                               displayMode_)) {
    case qf40::StoreResult::CountTooLarge:
      dialogs_.Message(this, app::text::kErrorTitle, app::text::kCountError, Dialogs::Icon::Error);
      return;
    case qf40::StoreResult::NoCurrentKey:
      return;
    case qf40::StoreResult::Stored:
      changed_ = true;
      ShowKey();
      return;
  }
}

// Only the name and data cells are emptied; the lists, check boxes and value boxes keep what they
// showed.
void TForm1::ClearCells() {
  for (QLineEdit* cell : nameCells_) cell->clear();
  for (QLineEdit* cell : dataCells_) cell->clear();
}

void TForm1::ClearProject() {
  ClearCells();
  document_.Clear();
}

void TForm1::Button2Click() {
  if (!CurrentKeyValid()) return;
  // With edited cells, clearing asks first, passes confirmed=true and then resets cellsEdited_.
  // Without edits it clears at once with confirmed=false.
  if (cellsEdited_) {
    if (!dialogs_.Question(this, app::text::kQuestionTitle, app::text::kClearQuestion)) return;
    qf40::ClearKeyRecord(CurrentRecord(), /*confirmed=*/true);
    ShowKey();
    cellsEdited_ = false;
  } else {
    qf40::ClearKeyRecord(CurrentRecord(), /*confirmed=*/false);
    ShowKey();
  }
}

// The popup's clear always asks first, and it marks the project changed.
void TForm1::N4Click() {
  if (!CurrentKeyValid()) return;
  if (!dialogs_.Question(this, app::text::kQuestionTitle, app::text::kClearQuestion)) return;
  qf40::ClearKeyRecord(CurrentRecord(), /*confirmed=*/false);
  ShowKey();
  changed_ = true;
}

// Rename unlocks and focuses the current name cell. ShowSelection locks it again at the next
// selection.
void TForm1::N12Click() {
  if (!CurrentKeyValid()) return;
  QLineEdit* cell = nameCells_[document_.CurrentKey()];
  PaintCell(cell, kAqua);
  cell->setReadOnly(false);
  cell->setFocus();
  changed_ = true;
}

// The copy lives in keyClipboard_, which ClearProject does not touch, so it survives a cleared
// project.
void TForm1::N15Click() {
  if (!CurrentKeyValid()) return;
  keyClipboard_ = qf40::CopyRecord(CurrentRecord());
  changed_ = true;
}

void TForm1::N16Click() {
  if (!CurrentKeyValid()) return;
  // Pasting over a key in use asks first; an unused key is overwritten without a question.
  if (qf40::IsInUse(CurrentRecord()) &&
      !dialogs_.Question(this, app::text::kQuestionTitle, app::text::kOverwriteQuestion)) {
    return;
  }
  qf40::PasteRecord(document_.Table(), document_.CurrentKey(), keyClipboard_);
  ShowKey();
}

// The line settings byte is built from all four transmission lists, not only the one that changed,
// and written into the keys through WriteLineSettingsToKeys.
void TForm1::ComboBox8Change() {
  qf40::WriteLineSettingsToKeys(document_.Table(),
                                qf40::EncodeLineSettingsByte(TransmissionLists()));
}

void TForm1::SelectListItem(QComboBox* list, int item) {
  const QSignalBlocker blocker(list);
  // An item out of range, such as -1 or count(), clears the selection instead of leaving the old
  // one. The blocker keeps setCurrentIndex from emitting change signals.
  list->setCurrentIndex(item >= 0 && item < list->count() ? item : -1);
}
