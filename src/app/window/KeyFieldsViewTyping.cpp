// Typing in the key's fields: the cells' events, the focus walk from cell to cell, hex cells that
// move on after their second digit and take pasted byte lists, the option boxes and cell rules.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <utility>

#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/KeyFieldsView.h"
#include "app/window/MousePress.h"
#include "app/window/VirtualKeys.h"
#include "model/hex_text.h"
#include "model/key_code_names.h"

namespace app {

namespace {

constexpr int kCellBeforeStore = 83;

// The text a key types into a cell in ASCII mode: its name, or its character, or nothing.
QString AsciiCellText(const QKeyEvent& event) {
  if (const auto code = app::VirtualKeyCode(event)) {
    if (const auto name = qf40::KeyCodeName(*code)) {
      return QString::fromStdU32String(std::u32string(*name));
    }
  }
  const QString typed = event.text();
  if (typed.isEmpty() || typed.front().isNull() || !typed.front().isPrint()) return {};
  return typed;
}

bool StartsOnCountCell(const qf40::HexCellGroup& group) {
  return group.first == qf40::kTxCountCell || group.first == qf40::kRxCount1Cell ||
         group.first == qf40::kRxCount2Cell;
}

// The first cell of the row after `cell`'s, or -1 after the last row. The two TX cells beyond
// the count's reach are passed over: the shipped window does not show them. After the last row
// the cells in index order are hidden number cells, so the focus stays.
int NextRowStart(int cell) {
  for (const qf40::HexCellGroup& group : qf40::kHexCellGroups) {
    if (group.first > cell && StartsOnCountCell(group)) return group.first;
  }
  return -1;
}

}  // namespace

// What the user changes in the key's fields is lost on leaving the key unless it is stored.
void KeyFieldsView::ConnectEdits() {
  auto edited = [this] { window_.keyEdited(); };
  for (QLineEdit* cell : dataCells_) connect(cell, &QLineEdit::textEdited, this, edited);
  for (QLineEdit* box : globalValueBoxes_) connect(box, &QLineEdit::textEdited, this, edited);
  for (QComboBox* list : {relayList_, sendModeList_, readStepList_}) {
    connect(list, &QComboBox::activated, this, edited);
  }
  for (QCheckBox* box : optionBoxes_) connect(box, &QCheckBox::clicked, this, edited);

  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    if (!qf40::IsHexCell(cell)) continue;
    connect(dataCells_[cell], &QLineEdit::textEdited, this, [this, cell] { HexCellEdited(cell); });
  }
  for (QComboBox* list : TransmissionListControls()) {
    connect(list, &QComboBox::currentIndexChanged, this, &KeyFieldsView::TransmissionListChosen);
  }
}

void KeyFieldsView::RouteEventsTo(QObject* filter) {
  for (QCheckBox* box : optionBoxes_) box->installEventFilter(filter);
  clearButton_->installEventFilter(filter);
}

bool KeyFieldsView::FieldEvent(QObject* watched, QEvent* event) {
  if (const auto slot = NameCellSlot(watched)) return NameCellEvent(*slot, event);
  if (const auto cell = std::ranges::find(dataCells_, watched); cell != dataCells_.end()) {
    return DataCellEvent(static_cast<int>(cell - dataCells_.begin()), event);
  }
  if (const auto box = std::ranges::find(optionBoxes_, watched); box != optionBoxes_.end()) {
    if (event->type() == QEvent::MouseButtonRelease) OptionBoxReleased(*box);
    return false;
  }
  if (watched == clearButton_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto held = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_W && held == (Qt::ControlModifier | Qt::AltModifier)) {
      return window_.accountKeysPressed();
    }
  }
  return false;
}

bool KeyFieldsView::NameCellEvent(int slot, QEvent* event) {
  if (IsMousePress(event)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    window_.nameCellPressed(slot, mouse->button());
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      window_.renameEntered(slot, nameCells_[slot]->text());
      return true;
    }
  }
  return false;
}

bool KeyFieldsView::DataCellEvent(int cell, QEvent* event) {
  if (!qf40::IsHexCell(cell)) return false;
  if (IsMousePress(event)) {
    DataCellPressed(cell);
    return false;
  }
  if (event->type() == QEvent::ContextMenu) {
    ShowHexCellMenu(cell, static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste) && PasteHexCells(cell)) return true;
    return DataCellKey(cell, key);
  }
  return false;
}

void KeyFieldsView::DataCellPressed(int cell) {
  focusedCell_ = cell;
  autoAdvancedTo_ = -1;
}

bool KeyFieldsView::DataCellKey(int cell, QKeyEvent* event) {
  // Tab moves between controls and never reaches a cell.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) return false;
  window_.cellTyped();
  if (HexMode()) {
    const int advancedTo = std::exchange(autoAdvancedTo_, -1);
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    // The byte already moved the focus on: the Enter that used to end it lands on the same cell.
    if (advancedTo == cell) return true;
    AdvanceFocus();
    return true;
  }
  dataCells_[cell]->setText(AsciiCellText(*event));
  window_.keyEdited();
  AdvanceFocus();
  return true;
}

void KeyFieldsView::AdvanceFocus() {
  const int from = focusedCell_;
  focusedCell_ = from + 1;
  if (from == kCellBeforeStore || focusedCell_ >= qf40::kDataCellCount || focusedCell_ < 0) {
    storeButton_->setFocus();
    return;
  }
  dataCells_[focusedCell_]->setFocus();
}

void KeyFieldsView::HexCellEdited(int cell) {
  if (!HexMode()) return;
  const QLineEdit* edit = dataCells_[cell];
  // A cell holds one byte: its second digit at the end completes it.
  if (edit->text().size() >= 2 && edit->cursorPosition() >= 2) FocusCellAfter(cell);
}

void KeyFieldsView::FocusCellAfter(int cell) {
  const auto group = qf40::HexCellGroupOf(cell);
  const int next = group && cell < group->last ? cell + 1 : NextRowStart(cell);
  if (next < 0) return;
  focusedCell_ = next;
  autoAdvancedTo_ = next;
  dataCells_[next]->setFocus();
  dataCells_[next]->selectAll();  // the next digits replace what the cell held
}

// Two or more bytes fill the cells from `cell` on; anything else is the cell's own paste, which
// its rule refuses like typed text.
bool KeyFieldsView::PasteHexCells(int cell) {
  if (!HexMode()) return false;
  const auto group = qf40::HexCellGroupOf(cell);
  const auto bytes = qf40::ParseHexBytes(app::ToCellText(QGuiApplication::clipboard()->text()));
  if (!group || !bytes || bytes->size() < 2) return false;
  const int count = static_cast<int>(bytes->size());
  const int room = group->last - cell + 1;
  if (count > room) {
    window_.showError(app::text::kPasteTooLong.arg(count).arg(room));
    return true;
  }
  for (int i = 0; i < count; ++i) {
    dataCells_[cell + i]->setText(app::ToQString(qf40::ByteToHex((*bytes)[i])));
  }
  window_.cellTyped();
  window_.keyEdited();
  FocusCellAfter(cell + count - 1);
  return true;
}

// The cell's own menu, whose paste fills the cells as Ctrl+V does.
void KeyFieldsView::ShowHexCellMenu(int cell, const QPoint& at) {
  QLineEdit* edit = dataCells_[cell];
  QMenu* menu = edit->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (QAction* item : menu->actions()) {
    if (item->objectName() != QStringLiteral("edit-paste") &&
        !item->text().startsWith(QLineEdit::tr("&Paste"))) {
      continue;
    }
    item->disconnect();
    connect(item, &QAction::triggered, edit, [this, cell, edit] {
      if (!PasteHexCells(cell)) edit->paste();
    });
  }
  menu->popup(at);
}

void KeyFieldsView::OptionBoxReleased(QCheckBox* pressed) {
  for (QCheckBox* box : optionBoxes_) {
    if (box != pressed) box->setChecked(false);
  }
}

// ASCII mode takes any character as typed; hexadecimal mode only what can be a byte.
void KeyFieldsView::ApplyCellRules(qf40::DisplayMode mode) {
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    QValidator* rule = nullptr;
    if (mode == qf40::DisplayMode::Hex) {
      rule = qf40::IsHexCell(cell) ? hexCellRule_ : numberCellRule_;
    }
    dataCells_[cell]->setValidator(rule);
  }
}

bool KeyFieldsView::HexMode() const {
  return window_.displayMode() == qf40::DisplayMode::Hex;
}

void KeyFieldsView::FocusDataCell(int cell) {
  focusedCell_ = cell;
  dataCells_[cell]->setFocus();
}

void KeyFieldsView::FocusNameCell(int slot) {
  nameCells_[slot]->setFocus();
}

void KeyFieldsView::ClickStoreButton() {
  if (storeButton_->isEnabled()) storeButton_->click();
}

void KeyFieldsView::TypeKeyboardKey(const QString& label, std::uint8_t code) {
  // Past the last data cell a click writes nothing and hands the focus to the store button.
  if (focusedCell_ < 0 || focusedCell_ >= qf40::kDataCellCount) {
    storeButton_->setFocus();
    return;
  }
  const QString value = HexMode() ? app::ToQString(qf40::ByteToHex(code)) : label;
  dataCells_[static_cast<std::size_t>(focusedCell_)]->setText(value);
  window_.keyEdited();
  ++focusedCell_;
}

}  // namespace app
