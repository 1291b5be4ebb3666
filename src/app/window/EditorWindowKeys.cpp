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
#include "app/window/ProjectCommands.h"
#include "app/window/KeypadView.h"
#include "model/line_settings.h"
#include "model/record_lifecycle.h"

namespace app {

namespace {

qf40::ProjectDocument::Button DocumentButton(Qt::MouseButton button) {
  if (button == Qt::RightButton) return qf40::ProjectDocument::Button::Right;
  if (button == Qt::MiddleButton) return qf40::ProjectDocument::Button::Middle;
  return qf40::ProjectDocument::Button::Left;
}

}  // namespace

bool EditorWindow::CurrentKeyValid() const {
  return session_.HasCurrentKey();
}

qf40::ConstRecordView EditorWindow::CurrentRecord() const {
  return session_.Table().record(session_.CurrentKey());
}

// A selection prepares an unused key with the item of the hidden port baud list.
std::uint8_t EditorWindow::PrepareLineSettings() const {
  return static_cast<std::uint8_t>(portBaudList_->currentIndex() & 0xFF);
}

QColor EditorWindow::WindowBackground() const {
  return palette().color(QPalette::Window);
}

QColor EditorWindow::WindowColour() const {
  return palette().color(QPalette::Base);
}

void EditorWindow::PaintCell(QLineEdit* cell, const QColor& colour) {
  QPalette cellPalette = cell->palette();
  cellPalette.setColor(QPalette::Base, colour);
  cell->setPalette(cellPalette);
}

void EditorWindow::SelectKey(QLineEdit* cell, Qt::MouseButton button,
                             Qt::KeyboardModifiers /*shift*/, int /*x*/, int /*y*/) {
  const auto found = std::ranges::find(nameCells_, cell);
  if (found == nameCells_.end()) return;
  const int next = static_cast<int>(found - nameCells_.begin());
  // A show of any key, the current one too, would replace the typed cells.
  if (!SettleKeyEdit()) return;
  const bool prepared = session_.SelectKey(next, DocumentButton(button), PrepareLineSettings());
  ShowSelection(button, prepared);
}

void EditorWindow::ShowSelection(Qt::MouseButton button, bool prepared) {
  const QPoint mouse = QCursor::pos();
  PaintSelection();

  if (button == Qt::RightButton) {
    actions_->PopUpKeyMenu(mouse, !qf40::IsUnused(CurrentRecord()));
  } else if (prepared) {
    lineSettingsHex_->setText(
        app::ToQString(qf40::ByteToHex(CurrentRecord()[qf40::field::kLineSettings])));
  }

  ShowKey();
  focusedCell_ = 0;
  dataCells_[0]->setFocus();
}

// Ends any rename in progress: every name cell read-only, the current one aqua.
void EditorWindow::PaintSelection() {
  for (QLineEdit* nameCell : nameCells_) {
    PaintCell(nameCell, WindowBackground());
    nameCell->setReadOnly(true);
  }
  for (int key = 0; key < kKeyColourCount; ++key) PaintCell(nameCells_[key], keyCellColours_[key]);
  if (CurrentKeyValid()) PaintCell(nameCells_[session_.CurrentKey()], kAqua);
  keypad_->PlaceMarker(keyPositions_, session_.CurrentKey());
}

void EditorWindow::ShowKeyNames() {
  for (int slot = 0; slot < qf40::kKeySlotCount; ++slot) {
    const auto record = session_.Table().record(slot);
    if (qf40::IsInUse(record)) {
      nameCells_[slot]->setText(app::FromCp950(qf40::ReadKeyName(record)));
    } else {
      nameCells_[slot]->clear();
    }
  }
}

void EditorWindow::ShowKey() {
  ShowKeyNames();
  const qf40::ShownKey shown =
      qf40::ShowKeyFields(session_.Table(), session_.CurrentKey(), session_.Mode());
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    dataCells_[cell]->setText(app::ToQString(shown.cells[cell]));
  }
  if (shown.lineSettingsHex) lineSettingsHex_->setText(app::ToQString(*shown.lineSettingsHex));
  for (std::size_t box = 0; box < optionBoxes_.size(); ++box) {
    optionBoxes_[box]->setChecked(shown.options[box]);
  }
  SelectListItem(relayList_, shown.relayItem);
  SelectListItem(sendModeList_, shown.sendModeItem);
  SelectListItem(readStepList_, shown.readStepItem);
  for (QLabel* label : keyNumberLabels_) label->setText(app::ToQString(shown.keyNumber));
  onValue1Box()->setText(app::ToQString(shown.onValue1));
  offValueBox()->setText(app::ToQString(shown.offValue));
  onValue2Box()->setText(app::ToQString(shown.onValue2));
}

qf40::LineSettingsLists EditorWindow::TransmissionLists() const {
  return {.baud = baudList_->currentIndex(),
          .parity = parityList_->currentIndex(),
          .dataBits = dataBitsList_->currentIndex(),
          .stopBits = stopBitsList_->currentIndex()};
}

void EditorWindow::ShowTransmissionLists(const qf40::LineSettingsLists& lists) {
  SelectListItem(baudList_, lists.baud);
  SelectListItem(parityList_, lists.parity);
  SelectListItem(dataBitsList_, lists.dataBits);
  SelectListItem(stopBitsList_, lists.stopBits);
}

qf40::KeyFields EditorWindow::CollectKeyFields() const {
  qf40::KeyFields fields;
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    fields.cells[cell] = app::ToCellText(dataCells_[cell]->text());
  }
  fields.lists = TransmissionLists();
  fields.relayItem = relayList_->currentIndex();
  fields.sendModeItem = sendModeList_->currentIndex();
  fields.readStepItem = readStepList_->currentIndex();
  for (std::size_t box = 0; box < optionBoxes_.size(); ++box) {
    fields.options[box] = optionBoxes_[box]->isChecked();
  }
  fields.onValue1 = app::ToCellText(onValue1Box()->text());
  fields.offValue = app::ToCellText(offValueBox()->text());
  fields.onValue2 = app::ToCellText(onValue2Box()->text());
  return fields;
}

void EditorWindow::StoreKey() {
  qf40::StoreResult result = qf40::StoreResult::NoCurrentKey;
  RecordEdit(app::text::kStoreStep.arg(KeyNumberText()),
             [&] { result = session_.Store(CollectKeyFields()); });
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

void EditorWindow::ClearCells() {
  for (QLineEdit* cell : nameCells_) cell->clear();
  for (QLineEdit* cell : dataCells_) cell->clear();
}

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

void EditorWindow::StartRename() {
  if (!CurrentKeyValid()) return;
  QLineEdit* cell = nameCells_[session_.CurrentKey()];
  PaintCell(cell, kAqua);
  cell->setReadOnly(false);
  cell->setFocus();
  session_.MarkChanged(true);
  project_->ShowProjectState();
}

void EditorWindow::CopyKey() {
  if (!CurrentKeyValid()) return;
  session_.CopyKey();
  project_->ShowProjectState();
}

void EditorWindow::PasteKey() {
  if (!CurrentKeyValid()) return;
  if (qf40::IsInUse(CurrentRecord()) &&
      !dialogs_.Question(this, app::text::kQuestionTitle, app::text::kOverwriteQuestion)) {
    return;
  }
  RecordEdit(app::text::kPasteStep.arg(KeyNumberText()), [this] { session_.PasteKey(); });
  ShowKey();
}

void EditorWindow::TransmissionListsChanged() {
  const std::uint8_t value = qf40::EncodeLineSettingsByte(TransmissionLists());
  RecordEdit(app::text::kLineSettingsStep,
             [this, value] { session_.SetLineSettingsOfKeys(value); });
}

void EditorWindow::SelectListItem(QComboBox* list, int item) {
  const QSignalBlocker blocker(list);
  list->setCurrentIndex(item >= 0 && item < list->count() ? item : -1);
}

}  // namespace app
