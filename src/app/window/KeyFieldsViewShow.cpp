// Showing a key in the fields and collecting them again: cells, lists, boxes, the key-name cells
// and their colours.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include "app/texts/Cp950.h"
#include "app/texts/FieldText.h"
#include "app/window/ControlNames.h"
#include "app/window/KeyFieldsView.h"
#include "model/hex_text.h"
#include "model/record_lifecycle.h"
#include "protocol/test_frames.h"

namespace app {

namespace {

// The test frame carries the TX cells and the two beyond the count.
constexpr int kTestCells = app::kTxTailCells.last + 1;

}  // namespace

// Everything except the four transmission lists is written here; those come from
// ShowTransmissionLists. The lists go through SelectListItem, which blocks their signals, so
// showing a key never counts as the user's choice. An item outside a list's range leaves that list
// with no selection.
void KeyFieldsView::ShowKeyFields(const qf40::ShownKey& shown) {
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    dataCells_[cell]->setText(app::ToQString(shown.cells[cell]));
  }
  // With no value in shown, Edit98 keeps the text it had.
  if (shown.lineSettingsHex) lineSettingsHex_->setText(app::ToQString(*shown.lineSettingsHex));
  for (std::size_t box = 0; box < optionBoxes_.size(); ++box) {
    optionBoxes_[box]->setChecked(shown.options[box]);
  }
  SelectListItem(relayList_, shown.relayItem);
  SelectListItem(sendModeList_, shown.sendModeItem);
  SelectListItem(readStepList_, shown.readStepItem);
  for (QLabel* label : keyNumberLabels_) label->setText(app::ToQString(shown.keyNumber));
  globalValueBoxes_[0]->setText(app::ToQString(shown.onValue1));
  globalValueBoxes_[1]->setText(app::ToQString(shown.offValue));
  globalValueBoxes_[2]->setText(app::ToQString(shown.onValue2));
}

// Reads back what ShowKeyFields writes, plus the four transmission lists, with -1 for a list
// without a selection; Edit98 and the key-number labels are not collected.
qf40::KeyFields KeyFieldsView::CollectKeyFields() const {
  qf40::KeyFields fields;
  fields.cells = CellTexts();
  fields.lists = TransmissionLists();
  fields.relayItem = relayList_->currentIndex();
  fields.sendModeItem = sendModeList_->currentIndex();
  fields.readStepItem = readStepList_->currentIndex();
  for (std::size_t box = 0; box < optionBoxes_.size(); ++box) {
    fields.options[box] = optionBoxes_[box]->isChecked();
  }
  fields.onValue1 = app::ToCellText(globalValueBoxes_[0]->text());
  fields.offValue = app::ToCellText(globalValueBoxes_[1]->text());
  fields.onValue2 = app::ToCellText(globalValueBoxes_[2]->text());
  return fields;
}

void KeyFieldsView::ShowLineSettingsByte(std::uint8_t value) {
  lineSettingsHex_->setText(app::ToQString(qf40::ByteToHex(value)));
}

qf40::CellTexts KeyFieldsView::CellTexts() const {
  qf40::CellTexts texts;
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    texts[cell] = app::ToCellText(dataCells_[cell]->text());
  }
  return texts;
}

void KeyFieldsView::ShowCellText(int cell, const qf40::CellText& text) {
  dataCells_[cell]->setText(app::ToQString(text));
}

// Lists, option boxes and the global value boxes keep their contents.
void KeyFieldsView::ClearCells() {
  for (QLineEdit* cell : nameCells_) cell->clear();
  for (QLineEdit* cell : dataCells_) cell->clear();
}

qf40::LineSettingsLists KeyFieldsView::TransmissionLists() const {
  return {.baud = baudList_->currentIndex(),
          .parity = parityList_->currentIndex(),
          .dataBits = dataBitsList_->currentIndex(),
          .stopBits = stopBitsList_->currentIndex()};
}

void KeyFieldsView::ShowTransmissionLists(const qf40::LineSettingsLists& lists) {
  SelectListItem(baudList_, lists.baud);
  SelectListItem(parityList_, lists.parity);
  SelectListItem(dataBitsList_, lists.dataBits);
  SelectListItem(stopBitsList_, lists.stopBits);
}

int KeyFieldsView::PortBaudItem() const {
  return portBaudList_->currentIndex();
}

QString KeyFieldsView::PortBaudText() const {
  return portBaudList_->currentIndex() < 0 ? QString() : portBaudList_->currentText();
}

std::array<std::int32_t, 3> KeyFieldsView::GlobalValues() const {
  std::array<std::int32_t, 3> values{};
  for (std::size_t box = 0; box < values.size(); ++box) {
    values[box] = qf40::NumberBoxInt(app::ToCellText(globalValueBoxes_[box]->text()));
  }
  return values;
}

// For example, with 鮑率 on item 3 and the port list on item 5, the result carries baud 5 and the
// key's parity, data and stop items unchanged.
qf40::LineSettingsLists KeyFieldsView::TestSendLists() const {
  qf40::LineSettingsLists lists = TransmissionLists();
  lists.baud = portBaudList_->currentIndex();  // the test sends go at the port's baud
  return lists;
}

int KeyFieldsView::SendModeItem() const {
  return sendModeList_->currentIndex();
}

// Only cells 0 to kTestCells-1 are read, each as typed. BuildTestFrame gets them together with the
// limit the two cut boxes give and whether ASCII mode is on, and the step is the read-step list's
// item, or -1 with none.
qf40::protocol::TestSendInput KeyFieldsView::TestSendInput(bool keyCurrent,
                                                           qf40::DisplayMode mode) const {
  std::vector<std::u32string> cells;
  cells.reserve(kTestCells);
  for (int i = 0; i < kTestCells; ++i) {
    cells.push_back(app::ToCellText(dataCells_[static_cast<std::size_t>(i)]->text()));
  }
  qf40::protocol::TestSendInput input;
  input.keyCurrent = keyCurrent;
  input.asciiMode = mode == qf40::DisplayMode::Ascii;
  const auto limit =
      qf40::protocol::TestCellLimit(cut16Box()->isChecked(), cut32Box()->isChecked());
  input.frame = qf40::protocol::BuildTestFrame(cells, limit, input.asciiMode);
  // The up box is tested first, so with both boxes checked the adjustment is Up; with neither
  // checked, adjust keeps its default.
  if (readUpBox()->isChecked()) {
    input.adjust = qf40::protocol::AdjustDirection::Up;
  } else if (readDownBox()->isChecked()) {
    input.adjust = qf40::protocol::AdjustDirection::Down;
  }
  input.step = readStepList_->currentIndex();
  return input;
}

// Matches by object identity, so any object that is not one of the name cells, a data cell
// included, gives nullopt.
std::optional<int> KeyFieldsView::NameCellSlot(const QObject* cell) const {
  const auto found = std::ranges::find(nameCells_, cell);
  if (found == nameCells_.end()) return std::nullopt;
  return static_cast<int>(found - nameCells_.begin());
}

void KeyFieldsView::ShowKeyNames(const qf40::KeyTable& table) {
  for (int slot = 0; slot < qf40::kKeySlotCount; ++slot) {
    const auto record = table.record(slot);
    // A slot not in use has its cell emptied, so a name left from an earlier table does not
    // linger.
    if (qf40::IsInUse(record)) {
      nameCells_[slot]->setText(app::FromCp950(qf40::ReadKeyName(record)));
    } else {
      nameCells_[slot]->clear();
    }
  }
}

// Ends any rename in progress.
void KeyFieldsView::PaintKeyNameCells(int currentKey) {
  // This first turns every name cell read-only on the window background. The stored colours then
  // cover only the first kKeyColourCount cells, and the current key's aqua goes last so it wins.
  // With currentKey 5, cell 5 is aqua whatever its stored colour; -1 or any index past the cells
  // paints no aqua.
  for (int slot = 0; slot < kNameCellCount; ++slot) EndRenameCell(slot);
  for (int key = 0; key < kKeyColourCount; ++key) PaintCell(nameCells_[key], keyCellColours_[key]);
  if (currentKey >= 0 && currentKey < kNameCellCount) PaintCell(nameCells_[currentKey], kAqua);
}

// Only the stored colours change; nothing is repainted until PaintKeyNameCells. With keyCount 12,
// keys 0 to 11 get sky blue and the rest get the client's Base colour, not the Window colour that
// EndRenameCell uses.
void KeyFieldsView::ColourLayoutKeys(int keyCount) {
  const QColor outside = client_->palette().color(QPalette::Base);
  for (int key = 0; key < kKeyColourCount; ++key) {
    keyCellColours_[key] = key < keyCount ? kSkyBlue : outside;
  }
}

void KeyFieldsView::ColourAllKeysSkyBlue() {
  keyCellColours_.fill(kSkyBlue);
}

// The cell becomes editable and takes the focus. EndRenameCell undoes this with the window
// background, so the layout colours return only through PaintKeyNameCells.
void KeyFieldsView::StartRenameCell(int slot) {
  QLineEdit* cell = nameCells_[slot];
  PaintCell(cell, kAqua);
  cell->setReadOnly(false);
  cell->setFocus();
}

void KeyFieldsView::EndRenameCell(int slot) {
  PaintCell(nameCells_[slot], WindowBackground());
  nameCells_[slot]->setReadOnly(true);
}

// Only the Base role changes, on a copy of the cell's palette, so its text and other colours stay.
void KeyFieldsView::PaintCell(QLineEdit* cell, const QColor& colour) const {
  QPalette cellPalette = cell->palette();
  cellPalette.setColor(QPalette::Base, colour);
  cell->setPalette(cellPalette);
}

QColor KeyFieldsView::WindowBackground() const {
  return client_->palette().color(QPalette::Window);
}

}  // namespace app
