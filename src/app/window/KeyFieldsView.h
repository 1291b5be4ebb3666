// KeyFieldsView: the key's controls (name cells, data cells, lists, option boxes, value boxes) and
// what they show, collect and accept; the window's commands reach it as values.
#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/cell_text.h"
#include "model/key_fields.h"
#include "model/key_record.h"
#include "model/layouts.h"
#include "model/line_settings.h"
#include "protocol/test_transmit.h"

class QCheckBox;
class QComboBox;
class QEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QValidator;
class QWidget;

namespace app {

class KeyFieldsView : public QObject {
  Q_OBJECT

 public:
  static constexpr int kNameCellCount = qf40::kSlotCount;
  static constexpr int kKeyColourCount = qf40::kMaxKeys;
  static constexpr QColor kSkyBlue{166, 202, 240};  // a key-name cell of the layout
  static constexpr QColor kAqua{0, 255, 255};       // the current key, or a rename

  // What the fields need of the window around them.
  struct Window {
    std::function<qf40::DisplayMode()> displayMode;
    std::function<void()> cellTyped;  // a key typed in a byte cell, before the cell takes it
    std::function<void()> keyEdited;  // the fields now differ from the key as stored
    // A press on a key-name cell.
    std::function<void(int slot, Qt::MouseButton button)> nameCellPressed;
    // Enter in a key-name cell, with the name it holds.
    std::function<void(int slot, const QString& name)> renameEntered;
    // Ctrl+Alt+W on the clear button: true when it opened something.
    std::function<bool()> accountKeysPressed;
    std::function<void(const QString& text)> showError;
    // Builds the test send's button and result at their place in the hidden strip.
    std::function<void(QWidget* client, int top)> buildTestSendControls;
  };

  // Builds the controls on `client` (the visible area, then the strip below it).
  KeyFieldsView(QWidget* client, Window window, QObject* parent);

  // Start-up: the lists' first selections, then the parity list's items.
  void SelectStartItems();
  void FillParityList();
  // Tab walks the visible controls as the window reads.
  void ChainTabOrder();
  void SetFieldTips();
  // The service view: the lock-time box shown, the strip's boxes explained, then their Tab order
  // after the clear button, with the send button after the send mode list.
  void ShowServiceControls();
  void ChainServiceTabOrder(QWidget* sendButton);
  // Routes the events of the option boxes and the clear button through `filter`.
  void RouteEventsTo(QObject* filter);
  // The events of the fields' own controls; true when consumed.
  bool FieldEvent(QObject* watched, QEvent* event);

  // Showing and collecting the key's fields.
  void ShowKeyFields(const qf40::ShownKey& shown);
  qf40::KeyFields CollectKeyFields() const;
  void ShowLineSettingsByte(std::uint8_t value);
  // The cell texts as shown (a recovery copy's typed cells).
  qf40::CellTexts CellTexts() const;
  void ShowCellText(int cell, const qf40::CellText& text);
  void ClearCells();
  // Hex bytes or ASCII characters, as the display mode takes them.
  void ApplyCellRules(qf40::DisplayMode mode);

  qf40::LineSettingsLists TransmissionLists() const;
  // Selects the four lists' items; an item a list does not have leaves it as it was.
  void ShowTransmissionLists(const qf40::LineSettingsLists& lists);
  // The hidden port baud list: its item (-1 none) and its text (empty without a selection).
  int PortBaudItem() const;
  QString PortBaudText() const;
  // "1 ON", "OFF" and "2 ON" as numbers.
  std::array<std::int32_t, 3> GlobalValues() const;
  // The lists with the port's baud and the sending mode, for the test send.
  qf40::LineSettingsLists TestSendLists() const;
  int SendModeItem() const;
  qf40::protocol::TestSendInput TestSendInput(bool keyCurrent, qf40::DisplayMode mode) const;

  // The key-name cells.
  std::optional<int> NameCellSlot(const QObject* cell) const;
  void ShowKeyNames(const qf40::KeyTable& table);
  // Every key read-only; the layout's keys sky blue, the current one (-1: none) aqua.
  void PaintKeyNameCells(int currentKey);
  // The first `keyCount` keys belong to the layout shown; the rest get the window colour.
  void ColourLayoutKeys(int keyCount);
  void ColourAllKeysSkyBlue();
  void StartRenameCell(int slot);
  void EndRenameCell(int slot);
  const std::array<QColor, kKeyColourCount>& KeyCellColours() const { return keyCellColours_; }

  // Focus.
  int FocusedCell() const { return focusedCell_; }
  void FocusDataCell(int cell);
  void FocusNameCell(int slot);
  void ClickStoreButton();
  // The on-screen keyboard: the label or code into the focused cell, which moves on by one.
  void TypeKeyboardKey(const QString& label, std::uint8_t code);

  // The cells by index, for the window's callers that find them so.
  const std::array<QLineEdit*, kNameCellCount>& NameCells() const { return nameCells_; }
  const std::array<QLineEdit*, qf40::kDataCellCount>& DataCells() const { return dataCells_; }

 signals:
  void StoreClicked();
  void ClearClicked();
  // The user chose an item of 鮑率, 檢查, 資料 or 停止.
  void TransmissionListChosen();

 private:
  void BuildVisibleArea(QWidget* client);
  void BuildHiddenStrip(QWidget* client);
  void LockNameCells();
  void ConnectEdits();
  void SetServiceTips();

  bool NameCellEvent(int slot, QEvent* event);
  bool DataCellEvent(int cell, QEvent* event);
  bool DataCellKey(int cell, QKeyEvent* event);
  void DataCellPressed(int cell);
  void OptionBoxReleased(QCheckBox* pressed);
  void AdvanceFocus();
  void HexCellEdited(int cell);
  void FocusCellAfter(int cell);
  bool PasteHexCells(int cell);
  void ShowHexCellMenu(int cell, const QPoint& at);
  bool HexMode() const;

  void PaintCell(QLineEdit* cell, const QColor& colour) const;
  QColor WindowBackground() const;
  static void SelectListItem(QComboBox* list, int item);
  // 鮑率, 檢查, 資料, 停止 in the order they are shown.
  std::array<QComboBox*, 4> TransmissionListControls() const {
    return {baudList_, parityList_, dataBitsList_, stopBitsList_};
  }

  QCheckBox* cut16Box() const { return optionBoxes_[1]; }  // the test frame's first 16 cells
  QCheckBox* cut32Box() const { return optionBoxes_[2]; }
  QCheckBox* readUpBox() const { return optionBoxes_[3]; }  // read, add the step, write back
  QCheckBox* readDownBox() const { return optionBoxes_[4]; }

  QWidget* client_;
  Window window_;

  std::array<QLineEdit*, kNameCellCount> nameCells_{};
  std::array<QLineEdit*, qf40::kDataCellCount> dataCells_{};
  QComboBox* portBaudList_ = nullptr;        // ComboBox1, hidden: the test sends' baud
  QComboBox* relayList_ = nullptr;           // ComboBox2
  QComboBox* sendModeList_ = nullptr;        // ComboBox3, "發射方式"
  QComboBox* readStepList_ = nullptr;        // ComboBox4
  QComboBox* parityList_ = nullptr;          // ComboBox5
  QComboBox* dataBitsList_ = nullptr;        // ComboBox6
  QComboBox* stopBitsList_ = nullptr;        // ComboBox7
  QComboBox* baudList_ = nullptr;            // ComboBox8
  std::array<QCheckBox*, 5> optionBoxes_{};  // CheckBox1..CheckBox5, the key's options
  QPushButton* storeButton_ = nullptr;
  QPushButton* clearButton_ = nullptr;
  QLineEdit* lineSettingsHex_ = nullptr;          // Edit98
  std::array<QLineEdit*, 3> globalValueBoxes_{};  // Edit183, Edit184, Edit185
  std::array<QLabel*, 2> keyNumberLabels_{};      // Label7, Label8: the key's number, twice
  QLabel* lockTimeCaption_ = nullptr;
  QValidator* hexCellRule_ = nullptr;
  QValidator* numberCellRule_ = nullptr;
  std::array<QColor, kKeyColourCount> keyCellColours_;

  // The data cell the focus walk and the on-screen keyboard go on from.
  int focusedCell_ = 0;
  // The cell a completed byte moved the focus to, until the next key or click; -1 when none.
  int autoAdvancedTo_ = -1;
};

}  // namespace app
