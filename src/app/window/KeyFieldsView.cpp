// KeyFieldsView built: the key's controls at their places (the visible area, then the strip
// below it that the fixed window does not show), their start-up selections and Tab order.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <utility>

#include "app/ObjectNames.h"
#include "app/texts/FieldText.h"
#include "app/window/CellValidators.h"
#include "app/window/ControlMaking.h"
#include "app/window/ControlNames.h"
#include "app/window/KeyFieldsView.h"
#include "model/list_items.h"
#include "model/send_mode.h"

namespace names = app::object_names;

namespace app {

namespace {

// A list that drops down maxVisibleItems rows under itself, whatever the desktop style prefers;
// otherwise the application's style. Cheaper at start than a style sheet, which would bring in
// the whole style-sheet engine for one property.
class DropDownListStyle : public QProxyStyle {
 public:
  DropDownListStyle() : QProxyStyle(QApplication::style()->name()) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == QStyle::SH_ComboBox_Popup) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

using controls::HexCellRect;
using controls::kButtonHeight;
using controls::kCellHeight;
using controls::MakeButton;
using controls::MakeCheckBox;
using controls::MakeEditNumber;
using controls::MakeLabel;
using controls::MakeList;

constexpr int kHexCellPitch = 32;
constexpr int kNameCellWidth = 57;
constexpr int kNumberBoxWidth = 41;
constexpr int kListWidth = 89;
constexpr int kButtonWidth = 65;

template <std::size_t N>
void AddItems(QComboBox* list, const std::array<const char*, N>& items) {
  for (const char* item : items) list->addItem(app::FromUtf8(item));
}

// The label of a key-name cell, right-aligned against its left edge.
void MakeKeyNumberLabel(QWidget* parent, int keyNumber, int cellX, int cellY) {
  auto* label = new QLabel(QString::number(keyNumber), parent);
  label->setObjectName(QStringLiteral("KeyNumber%1").arg(keyNumber));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setGeometry(cellX - 18, cellY, 16, kCellHeight);
}

}  // namespace

KeyFieldsView::KeyFieldsView(QWidget* client, Window window, QObject* parent)
    : QObject(parent), client_(client), window_(std::move(window)) {
  hexCellRule_ = new app::HexByteValidator(this);
  numberCellRule_ = new app::DecimalByteValidator(this);
  BuildVisibleArea(client);
  BuildHiddenStrip(client);
  LockNameCells();
  ApplyCellRules(qf40::DisplayMode::Hex);
  ConnectEdits();
}

void KeyFieldsView::BuildVisibleArea(QWidget* client) {
  // Key area: keys 1..12, three columns of four.
  MakeLabel(client, "KeyAreaCaption", "按鍵區", 20, 8);
  for (int slot = 0; slot < 12; ++slot) {
    const int x = 20 + 88 * (slot / 4);
    const int y = 32 + 24 * (slot % 4);
    nameCells_[slot] =
        MakeEditNumber(client, app::NameCellNumber(slot), QRect(x, y, kNameCellWidth, kCellHeight));
    MakeKeyNumberLabel(client, slot + 1, x, y);
  }
  // Link area: keys 13..32, five columns of four.
  MakeLabel(client, "LinkAreaCaption", "連結區", 20, 144);
  for (int slot = 12; slot < 32; ++slot) {
    const int x = 20 + 88 * ((slot - 12) / 4);
    const int y = 168 + 24 * ((slot - 12) % 4);
    nameCells_[slot] =
        MakeEditNumber(client, app::NameCellNumber(slot), QRect(x, y, kNameCellWidth, kCellHeight));
    MakeKeyNumberLabel(client, slot + 1, x, y);
  }

  // Transmission settings.
  MakeLabel(client, "TransmissionCaption", "傳輸設定", 292, 8);
  MakeLabel(client, "BaudCaption", "鮑率", 292, 36);
  MakeLabel(client, "ParityCaption", "檢查", 292, 60);
  MakeLabel(client, "DataBitsCaption", "資料", 292, 84);
  MakeLabel(client, "StopBitsCaption", "停止", 292, 108);
  baudList_ = MakeList(client, 8, QRect(324, 32, kListWidth, kCellHeight));
  AddItems(baudList_, qf40::kBaudItems);
  parityList_ = MakeList(client, 5, QRect(324, 56, kListWidth, kCellHeight));
  dataBitsList_ = MakeList(client, 6, QRect(324, 80, kListWidth, kCellHeight));
  AddItems(dataBitsList_, qf40::kDataBitItems);
  stopBitsList_ = MakeList(client, 7, QRect(324, 104, kListWidth, kCellHeight));
  AddItems(stopBitsList_, qf40::kStopBitItems);

  // TX block: count cell, then three rows of fifteen data cells.
  MakeLabel(client, "TxCaption", "TX", 20, 286);
  MakeLabel(client, "TxBytesCaption", "Bytes", 20, 303);
  MakeLabel(client, "TxDataCaption", "Data", 76, 303);
  const int tx = app::kTxCells.first;
  dataCells_[tx] = MakeEditNumber(client, app::DataCellNumber(tx), HexCellRect(20, 320));
  for (int cell = tx + 1; cell <= app::kTxCells.last; ++cell) {
    const int x = 76 + kHexCellPitch * ((cell - tx - 1) % 15);
    const int y = 320 + 24 * ((cell - tx - 1) / 15);
    dataCells_[cell] = MakeEditNumber(client, app::DataCellNumber(cell), HexCellRect(x, y));
  }

  optionBoxes_[0] = MakeCheckBox(client, 1, QStringLiteral("RX / UP"), QRect(20, 400, 97, 17));

  // RX block: two reply rows, each a count cell and fifteen data cells.
  MakeLabel(client, "RxBytesCaption", "Bytes", 20, 424);
  MakeLabel(client, "RxDataCaption", "Data", 76, 424);
  for (const auto& [row, y] : {std::pair{app::kRx1Cells, 440}, std::pair{app::kRx2Cells, 464}}) {
    dataCells_[row.first] =
        MakeEditNumber(client, app::DataCellNumber(row.first), HexCellRect(20, y));
    for (int cell = row.first + 1; cell <= row.last; ++cell) {
      dataCells_[cell] =
          MakeEditNumber(client, app::DataCellNumber(cell),
                         HexCellRect(76 + kHexCellPitch * (cell - row.first - 1), y));
    }
  }

  // Relay list and link column.
  MakeLabel(client, "RelayCaption", "繼電器設定", 564, 300);
  relayList_ = MakeList(client, 2, QRect(564, 320, 97, kCellHeight));
  AddItems(relayList_, qf40::kRelayItems);
  MakeLabel(client, "LinkColumnCaption", "連結", 564, 424);
  auto numberBox = [this, client](int cell, int x, int y, int width) {
    dataCells_[cell] =
        MakeEditNumber(client, app::DataCellNumber(cell), QRect(x, y, width, kCellHeight));
    return dataCells_[cell];
  };
  numberBox(65, 564, 440, kNameCellWidth);
  numberBox(83, 564, 464, kNameCellWidth);

  // Schedule and delayed execution.
  MakeLabel(client, "ScheduleCaption", "排程設定", 20, 496);
  MakeLabel(client, "ScheduleTimeCaption", "時間", 20, 520);
  numberBox(84, 48, 516, kNumberBoxWidth);
  MakeLabel(client, "ScheduleLinkCaption", "連結", 116, 520);
  numberBox(85, 144, 516, kNumberBoxWidth);
  MakeLabel(client, "DelayCaption", "延遲執行", 260, 496);
  MakeLabel(client, "DelayTimeCaption", "時間", 264, 520);
  numberBox(94, 292, 516, kNumberBoxWidth);
  MakeLabel(client, "DelayLinkCaption", "連結", 360, 520);
  numberBox(87, 388, 516, kNumberBoxWidth);

  storeButton_ =
      MakeButton(client, 1, QStringLiteral("儲存"), QRect(492, 516, kButtonWidth, kButtonHeight));
  clearButton_ =
      MakeButton(client, 2, QStringLiteral("清除"), QRect(564, 516, kButtonWidth, kButtonHeight));
  // Keyboard users end the focus walk on the store button and press Enter there.
  storeButton_->setAutoDefault(true);
  clearButton_->setAutoDefault(true);
  connect(storeButton_, &QPushButton::clicked, this, &KeyFieldsView::StoreClicked);
  connect(clearButton_, &QPushButton::clicked, this, &KeyFieldsView::ClearClicked);
}

void KeyFieldsView::BuildHiddenStrip(QWidget* client) {
  int y = controls::kHiddenStripTop;

  // Test transmit: sending mode, the send button and its result, the current key.
  MakeLabel(client, "SendModeCaption", "發射方式", 20, y + 4);
  sendModeList_ = MakeList(client, 3, QRect(76, y, 113, kCellHeight));
  for (int item = 0; item < qf40::kSendModeItemCount; ++item) {
    sendModeList_->addItem(QString::fromStdString(qf40::SendModeCaption(item)));
  }
  window_.buildTestSendControls(client, y);
  MakeLabel(client, "LineSettingsCaption", "Line", 448, y + 4);
  lineSettingsHex_ = MakeEditNumber(client, 98, HexCellRect(476, y));
  lineSettingsHex_->setReadOnly(true);
  MakeLabel(client, "KeyNumberCaption", "Key", 516, y + 4);
  keyNumberLabels_[0] = MakeLabel(client, "Label7", "", 540, y + 4);
  keyNumberLabels_[1] = MakeLabel(client, "Label8", "", 568, y + 4);
  for (QLabel* label : keyNumberLabels_) label->setFixedWidth(24);

  // Read-value setting, the two hidden option boxes, the global numbers, the port baud list.
  y += 32;
  MakeLabel(client, "ReadValueCaption", "讀取值設定", 20, y + 4);
  optionBoxes_[3] = MakeCheckBox(client, 4, QString(), QRect(88, y + 2, 17, 17));
  optionBoxes_[4] = MakeCheckBox(client, 5, QString(), QRect(108, y + 2, 17, 17));
  readStepList_ = MakeList(client, 4, QRect(128, y, 57, kCellHeight));
  // The desktop style would open all 256 steps around the chosen one, as tall as the screen: a
  // drop-down of maxVisibleItems rows instead.
  auto* dropDown = new DropDownListStyle;
  dropDown->setParent(readStepList_);
  readStepList_->setStyle(dropDown);
  for (int item = 0; item < qf40::kReadStepItemCount; ++item) {
    readStepList_->addItem(QString::number(item));
  }
  MakeLabel(client, "OptionCaption", "Option", 196, y + 4);
  optionBoxes_[1] = MakeCheckBox(client, 2, QString(), QRect(236, y + 2, 17, 17));
  optionBoxes_[2] = MakeCheckBox(client, 3, QString(), QRect(256, y + 2, 17, 17));
  const std::array<const char*, 3> globalCaptions = {"1 ON", "OFF", "2 ON"};
  for (int i = 0; i < 3; ++i) {
    const int x = 284 + 80 * i;
    MakeLabel(client, QStringLiteral("GlobalValueCaption%1").arg(i + 1), globalCaptions[i], x,
              y + 4);
    globalValueBoxes_[i] = MakeEditNumber(client, 183 + i, QRect(x + 32, y, 41, kCellHeight));
  }

  // Data cells outside the client area: the TX tail, two numbers and the older schedule block.
  y += 32;
  MakeLabel(client, "TxTailCaption", "TX 46", 20, y + 4);
  dataCells_[46] = MakeEditNumber(client, app::DataCellNumber(46), HexCellRect(56, y));
  dataCells_[47] = MakeEditNumber(client, app::DataCellNumber(47), HexCellRect(88, y));
  auto numberBox = [this, client](int cell, int left, int top) {
    dataCells_[cell] = MakeEditNumber(client, app::DataCellNumber(cell),
                                      QRect(left, top, kNumberBoxWidth, kCellHeight));
    return dataCells_[cell];
  };
  MakeLabel(client, "HiddenTimeCaption", "時間", 128, y + 4);
  numberBox(64, 156, y);
  MakeLabel(client, "HiddenKeyCaption", "按鍵", 204, y + 4);
  numberBox(82, 232, y);
  lockTimeCaption_ = MakeLabel(client, QString(names::kLockTimeCaption), "鎖定時間", 284, y + 4);
  QLineEdit* lockBox = numberBox(91, 340, y);
  lockTimeCaption_->setVisible(false);
  lockBox->setVisible(false);
  MakeLabel(client, "PortBaudCaption", "Port", 440, y + 4);
  portBaudList_ = MakeList(client, 1, QRect(476, y, kListWidth, kCellHeight));
  AddItems(portBaudList_, qf40::kBaudItems);

  y += 28;
  MakeLabel(client, "OlderScheduleCaption", "86-99", 20, y + 4);
  int x = 60;
  for (int cell : {86, 88, 89, 90, 92, 93, 95, 96, 97, 98, 99}) {
    numberBox(cell, x, y);
    x += 48;
  }

  // Key-name cells of keys 33..64: eight columns of four.
  y += 32;
  for (int slot = 32; slot < kNameCellCount; ++slot) {
    const int cellX = 36 + 80 * ((slot - 32) / 4);
    const int cellY = y + 24 * ((slot - 32) % 4);
    nameCells_[slot] = MakeEditNumber(client, app::NameCellNumber(slot),
                                      QRect(cellX, cellY, kNameCellWidth, kCellHeight));
    MakeKeyNumberLabel(client, slot + 1, cellX, cellY);
  }
}

// Names are typed only in a rename, and their menu is the key pop-up.
void KeyFieldsView::LockNameCells() {
  for (QLineEdit* cell : nameCells_) {
    cell->setReadOnly(true);
    cell->setContextMenuPolicy(Qt::NoContextMenu);
  }
}

void KeyFieldsView::SelectStartItems() {
  SelectListItem(portBaudList_, qf40::kStartBaudItem);
  SelectListItem(relayList_, qf40::kStartRelayItem);
  SelectListItem(sendModeList_, qf40::kStartSendModeItem);
  SelectListItem(readStepList_, -1);
  SelectListItem(parityList_, 0);  // no items yet, so nothing is selected
  SelectListItem(dataBitsList_, qf40::kStartDataBitsItem);
  SelectListItem(stopBitsList_, qf40::kStartStopBitsItem);
  SelectListItem(baudList_, qf40::kStartBaudItem);
}

void KeyFieldsView::FillParityList() {
  const QSignalBlocker quiet(parityList_);  // filling the list is not a user's choice
  parityList_->clear();
  for (const char* item : qf40::kParityItems) parityList_->addItem(app::FromUtf8(item));
  parityList_->setPlaceholderText(app::FromUtf8(qf40::kParityItems[0]));
  // The text stands for a choice, so it reads like one rather than like a hint.
  QPalette parityPalette = parityList_->palette();
  parityPalette.setColor(QPalette::PlaceholderText, parityPalette.color(QPalette::Text));
  parityList_->setPalette(parityPalette);
  SelectListItem(parityList_, -1);
}

// Tab walks the window as it reads, top to bottom and left to right: the key area, the
// transmission lists beside it, the link area, the TX rows and the relay list beside them, then
// down to the buttons.
void KeyFieldsView::ChainTabOrder() {
  QWidget* previous = nullptr;
  auto chain = [&previous](QWidget* next) {
    if (previous != nullptr) QWidget::setTabOrder(previous, next);
    previous = next;
  };
  auto cells = [&chain](auto& row, int first, int last) {
    for (int index = first; index <= last; ++index) chain(row[static_cast<std::size_t>(index)]);
  };

  // The hidden cells keep their places beside their neighbours by index: Tab passes over them,
  // but from one the Enter walk put the focus on, Tab and Shift+Tab go on to those neighbours.
  cells(nameCells_, 0, 11);
  for (QComboBox* list : TransmissionListControls()) chain(list);
  cells(nameCells_, 12, kNameCellCount - 1);
  cells(dataCells_, 0, 47);
  chain(relayList_);
  chain(optionBoxes_[0]);
  cells(dataCells_, 48, 85);
  cells(dataCells_, 94, 94);
  cells(dataCells_, 87, 87);
  for (int cell : {86, 88, 89, 90, 91, 92, 93, 95, 96, 97, 98, 99}) cells(dataCells_, cell, cell);
  chain(storeButton_);
  chain(clearButton_);
}

void KeyFieldsView::ShowServiceControls() {
  // The lock-time box stays out of sight in the strip of the shipped window as well.
  lockTimeCaption_->show();
  dataCells_[91]->show();
  SetServiceTips();
}

// Keyboard users reach the strip's own controls after the clear button.
void KeyFieldsView::ChainServiceTabOrder(QWidget* sendButton) {
  QWidget* previous = clearButton_;
  auto chain = [&previous](QWidget* next) {
    QWidget::setTabOrder(previous, next);
    previous = next;
  };
  chain(sendModeList_);
  chain(sendButton);
  chain(readUpBox());
  chain(readDownBox());
  chain(readStepList_);
  chain(cut16Box());
  chain(cut32Box());
  for (QLineEdit* box : globalValueBoxes_) chain(box);
  chain(portBaudList_);
}

void KeyFieldsView::SelectListItem(QComboBox* list, int item) {
  const QSignalBlocker blocker(list);
  list->setCurrentIndex(item >= 0 && item < list->count() ? item : -1);
}

}  // namespace app
