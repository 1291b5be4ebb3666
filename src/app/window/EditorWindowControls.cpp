// The controls of the main window at their places: the visible client area and, below it, the
// strip of controls that the fixed window does not show.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>

#include "app/ObjectNames.h"
#include "app/texts/FieldText.h"
#include "app/window/CellValidators.h"
#include "app/window/ControlNames.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeypadView.h"
#include "app/window/TestTransmitPanel.h"
#include "model/list_items.h"
#include "model/send_mode.h"

namespace names = app::object_names;

namespace app {

namespace {

constexpr int kCellHeight = 21;
constexpr int kHexCellWidth = 29;
constexpr int kHexCellPitch = 32;
constexpr int kNameCellWidth = 57;
constexpr int kNumberBoxWidth = 41;
constexpr int kListWidth = 89;
constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 25;
constexpr int kHiddenStripTop = 568;  // below the 553-pixel client area

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, QRect geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setGeometry(geometry);
  edit->setTextMargins(0, 0, 0, 0);
  return edit;
}

QLineEdit* MakeEditNumber(QWidget* parent, int number, QRect geometry) {
  return MakeEdit(parent, names::Numbered(names::kEditPrefix, number), geometry);
}

QComboBox* MakeList(QWidget* parent, int number, QRect geometry) {
  auto* list = new QComboBox(parent);
  list->setObjectName(names::Numbered(names::kComboBoxPrefix, number));
  list->setGeometry(geometry);
  list->setMaxVisibleItems(12);
  return list;
}

template <std::size_t N>
void AddItems(QComboBox* list, const std::array<const char*, N>& items) {
  for (const char* item : items) list->addItem(app::FromUtf8(item));
}

QCheckBox* MakeCheckBox(QWidget* parent, int number, const QString& text, QRect geometry) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(names::Numbered(names::kCheckBoxPrefix, number));
  box->setGeometry(geometry);
  return box;
}

QPushButton* MakeButton(QWidget* parent, int number, const QString& text, QRect geometry) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(names::Numbered(names::kButtonPrefix, number));
  button->setGeometry(geometry);
  return button;
}

// The label of a key-name cell, right-aligned against its left edge.
void MakeKeyNumberLabel(QWidget* parent, int keyNumber, int cellX, int cellY) {
  auto* label = new QLabel(QString::number(keyNumber), parent);
  label->setObjectName(QStringLiteral("KeyNumber%1").arg(keyNumber));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setGeometry(cellX - 18, cellY, 16, kCellHeight);
}

QRect HexCellRect(int x, int y) {
  return QRect(x, y, kHexCellWidth, kCellHeight);
}

}  // namespace

void EditorWindow::BuildControls() {
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QFont windowFont(QStringLiteral("WenQuanYi Zen Hei"));
  windowFont.setPixelSize(12);
  setFont(windowFont);

  client_ = new QWidget(this);
  client_->setObjectName(QString(names::kClientArea));
  client_->setFixedSize(kClientWidth,
                        view_ == View::Service ? kServiceClientHeight : kClientHeight);
  setCentralWidget(client_);

  hexCellRule_ = new app::HexByteValidator(this);
  numberCellRule_ = new app::DecimalByteValidator(this);

  BuildVisibleArea(client_);
  BuildHiddenStrip(client_);
  keypad_ = new app::KeypadView(client_, this);
  connect(keypad_, &app::KeypadView::PicturePressed, this, &EditorWindow::KeypadPicturePressed);
}

void EditorWindow::BuildVisibleArea(QWidget* client) {
  // Key area: keys 1..12, three columns of four.
  MakeLabel(client, "KeyAreaCaption", "按鍵區", 20, 8);
  for (int slot = 0; slot < 12; ++slot) {
    const int x = 20 + 88 * (slot / 4);
    const int y = 32 + 24 * (slot % 4);
    MakeEditNumber(client, app::NameCellNumber(slot), QRect(x, y, kNameCellWidth, kCellHeight));
    MakeKeyNumberLabel(client, slot + 1, x, y);
  }
  // Link area: keys 13..32, five columns of four.
  MakeLabel(client, "LinkAreaCaption", "連結區", 20, 144);
  for (int slot = 12; slot < 32; ++slot) {
    const int x = 20 + 88 * ((slot - 12) / 4);
    const int y = 168 + 24 * ((slot - 12) % 4);
    MakeEditNumber(client, app::NameCellNumber(slot), QRect(x, y, kNameCellWidth, kCellHeight));
    MakeKeyNumberLabel(client, slot + 1, x, y);
  }

  // Transmission settings.
  MakeLabel(client, "TransmissionCaption", "傳輸設定", 292, 8);
  MakeLabel(client, "BaudCaption", "鮑率", 292, 36);
  MakeLabel(client, "ParityCaption", "檢查", 292, 60);
  MakeLabel(client, "DataBitsCaption", "資料", 292, 84);
  MakeLabel(client, "StopBitsCaption", "停止", 292, 108);
  AddItems(MakeList(client, 8, QRect(324, 32, kListWidth, kCellHeight)), qf40::kBaudItems);
  MakeList(client, 5, QRect(324, 56, kListWidth, kCellHeight));
  AddItems(MakeList(client, 6, QRect(324, 80, kListWidth, kCellHeight)), qf40::kDataBitItems);
  AddItems(MakeList(client, 7, QRect(324, 104, kListWidth, kCellHeight)), qf40::kStopBitItems);

  // TX block: count cell, then three rows of fifteen data cells.
  MakeLabel(client, "TxCaption", "TX", 20, 286);
  MakeLabel(client, "TxBytesCaption", "Bytes", 20, 303);
  MakeLabel(client, "TxDataCaption", "Data", 76, 303);
  const int tx = app::kTxCells.first;
  MakeEditNumber(client, app::DataCellNumber(tx), HexCellRect(20, 320));
  for (int cell = tx + 1; cell <= app::kTxCells.last; ++cell) {
    const int x = 76 + kHexCellPitch * ((cell - tx - 1) % 15);
    const int y = 320 + 24 * ((cell - tx - 1) / 15);
    MakeEditNumber(client, app::DataCellNumber(cell), HexCellRect(x, y));
  }

  MakeCheckBox(client, 1, QStringLiteral("RX / UP"), QRect(20, 400, 97, 17));

  // RX block: two reply rows, each a count cell and fifteen data cells.
  MakeLabel(client, "RxBytesCaption", "Bytes", 20, 424);
  MakeLabel(client, "RxDataCaption", "Data", 76, 424);
  for (const auto& [row, y] : {std::pair{app::kRx1Cells, 440}, std::pair{app::kRx2Cells, 464}}) {
    MakeEditNumber(client, app::DataCellNumber(row.first), HexCellRect(20, y));
    for (int cell = row.first + 1; cell <= row.last; ++cell) {
      MakeEditNumber(client, app::DataCellNumber(cell),
                     HexCellRect(76 + kHexCellPitch * (cell - row.first - 1), y));
    }
  }

  // Relay list and link column.
  MakeLabel(client, "RelayCaption", "繼電器設定", 564, 300);
  AddItems(MakeList(client, 2, QRect(564, 320, 97, kCellHeight)), qf40::kRelayItems);
  MakeLabel(client, "LinkColumnCaption", "連結", 564, 424);
  MakeEditNumber(client, app::DataCellNumber(65), QRect(564, 440, kNameCellWidth, kCellHeight));
  MakeEditNumber(client, app::DataCellNumber(83), QRect(564, 464, kNameCellWidth, kCellHeight));

  // Schedule and delayed execution.
  MakeLabel(client, "ScheduleCaption", "排程設定", 20, 496);
  MakeLabel(client, "ScheduleTimeCaption", "時間", 20, 520);
  MakeEditNumber(client, app::DataCellNumber(84), QRect(48, 516, kNumberBoxWidth, kCellHeight));
  MakeLabel(client, "ScheduleLinkCaption", "連結", 116, 520);
  MakeEditNumber(client, app::DataCellNumber(85), QRect(144, 516, kNumberBoxWidth, kCellHeight));
  MakeLabel(client, "DelayCaption", "延遲執行", 260, 496);
  MakeLabel(client, "DelayTimeCaption", "時間", 264, 520);
  MakeEditNumber(client, app::DataCellNumber(94), QRect(292, 516, kNumberBoxWidth, kCellHeight));
  MakeLabel(client, "DelayLinkCaption", "連結", 360, 520);
  MakeEditNumber(client, app::DataCellNumber(87), QRect(388, 516, kNumberBoxWidth, kCellHeight));

  storeButton_ =
      MakeButton(client, 1, QStringLiteral("儲存"), QRect(492, 516, kButtonWidth, kButtonHeight));
  clearButton_ =
      MakeButton(client, 2, QStringLiteral("清除"), QRect(564, 516, kButtonWidth, kButtonHeight));
  // Keyboard users end the focus walk on the store button and press Enter there.
  storeButton_->setAutoDefault(true);
  clearButton_->setAutoDefault(true);
}

void EditorWindow::BuildHiddenStrip(QWidget* client) {
  int y = kHiddenStripTop;

  // Test transmit: sending mode, the send button and its result, the current key.
  MakeLabel(client, "SendModeCaption", "發射方式", 20, y + 4);
  auto* sendModes = MakeList(client, 3, QRect(76, y, 113, kCellHeight));
  for (int item = 0; item < qf40::kSendModeItemCount; ++item) {
    sendModes->addItem(QString::fromStdString(qf40::SendModeCaption(item)));
  }
  testPanel_->BuildControls(client, y);
  MakeLabel(client, "ResultCaption", "結果:  ", 236, y + 4);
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
  MakeCheckBox(client, 4, QString(), QRect(88, y + 2, 17, 17));
  MakeCheckBox(client, 5, QString(), QRect(108, y + 2, 17, 17));
  auto* readSteps = MakeList(client, 4, QRect(128, y, 57, kCellHeight));
  // The desktop style would open all 256 steps around the chosen one, as tall as the screen: a
  // drop-down of maxVisibleItems rows instead.
  readSteps->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
  for (int item = 0; item < qf40::kReadStepItemCount; ++item) {
    readSteps->addItem(QString::number(item));
  }
  MakeLabel(client, "OptionCaption", "Option", 196, y + 4);
  MakeCheckBox(client, 2, QString(), QRect(236, y + 2, 17, 17));
  MakeCheckBox(client, 3, QString(), QRect(256, y + 2, 17, 17));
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
  MakeEditNumber(client, app::DataCellNumber(46), HexCellRect(56, y));
  MakeEditNumber(client, app::DataCellNumber(47), HexCellRect(88, y));
  MakeLabel(client, "HiddenTimeCaption", "時間", 128, y + 4);
  MakeEditNumber(client, app::DataCellNumber(64), QRect(156, y, kNumberBoxWidth, kCellHeight));
  MakeLabel(client, "HiddenKeyCaption", "按鍵", 204, y + 4);
  MakeEditNumber(client, app::DataCellNumber(82), QRect(232, y, kNumberBoxWidth, kCellHeight));
  auto* lockCaption = MakeLabel(client, "LockTimeCaption", "鎖定時間", 284, y + 4);
  auto* lockBox =
      MakeEditNumber(client, app::DataCellNumber(91), QRect(340, y, kNumberBoxWidth, kCellHeight));
  lockCaption->setVisible(false);
  lockBox->setVisible(false);
  MakeLabel(client, "PortBaudCaption", "Port", 440, y + 4);
  AddItems(MakeList(client, 1, QRect(476, y, kListWidth, kCellHeight)), qf40::kBaudItems);

  y += 28;
  MakeLabel(client, "OlderScheduleCaption", "86-99", 20, y + 4);
  int x = 60;
  for (int cell : {86, 88, 89, 90, 92, 93, 95, 96, 97, 98, 99}) {
    MakeEditNumber(client, app::DataCellNumber(cell), QRect(x, y, kNumberBoxWidth, kCellHeight));
    x += 48;
  }

  // Key-name cells of keys 33..64: eight columns of four.
  y += 32;
  for (int slot = 32; slot < kNameCellCount; ++slot) {
    const int cellX = 36 + 80 * ((slot - 32) / 4);
    const int cellY = y + 24 * ((slot - 32) % 4);
    MakeEditNumber(client, app::NameCellNumber(slot),
                   QRect(cellX, cellY, kNameCellWidth, kCellHeight));
    MakeKeyNumberLabel(client, slot + 1, cellX, cellY);
  }
}

void EditorWindow::LookUpCells() {
  for (int slot = 0; slot < kNameCellCount; ++slot) {
    nameCells_[slot] = client_->findChild<QLineEdit*>(
        names::Numbered(names::kEditPrefix, app::NameCellNumber(slot)));
    nameCells_[slot]->setReadOnly(true);
    nameCells_[slot]->setContextMenuPolicy(Qt::NoContextMenu);
  }
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    dataCells_[cell] = client_->findChild<QLineEdit*>(
        names::Numbered(names::kEditPrefix, app::DataCellNumber(cell)));
  }
  const std::array<QComboBox**, 8> lists = {&portBaudList_, &relayList_,  &sendModeList_,
                                            &readStepList_, &parityList_, &dataBitsList_,
                                            &stopBitsList_, &baudList_};
  for (int number = 1; number <= 8; ++number) {
    *lists[number - 1] =
        client_->findChild<QComboBox*>(names::Numbered(names::kComboBoxPrefix, number));
  }
  for (int number = 1; number <= 5; ++number) {
    optionBoxes_[number - 1] =
        client_->findChild<QCheckBox*>(names::Numbered(names::kCheckBoxPrefix, number));
  }
  ApplyCellRules(qf40::DisplayMode::Hex);
}

void EditorWindow::SetStartupSelections() {
  SelectListItem(portBaudList_, qf40::kStartBaudItem);
  SelectListItem(relayList_, qf40::kStartRelayItem);
  SelectListItem(sendModeList_, qf40::kStartSendModeItem);
  SelectListItem(readStepList_, -1);
  SelectListItem(parityList_, 0);  // no items yet, so nothing is selected
  SelectListItem(dataBitsList_, qf40::kStartDataBitsItem);
  SelectListItem(stopBitsList_, qf40::kStartStopBitsItem);
  SelectListItem(baudList_, qf40::kStartBaudItem);
}

// Tab walks the window as it reads, top to bottom and left to right: the key area, the
// transmission lists beside it, the link area, the TX rows and the relay list beside them, then
// down to the buttons. What the shipped window keeps out of sight is no Tab stop.
void EditorWindow::SetTabOrder() {
  QWidget* previous = nullptr;
  auto chain = [&previous](QWidget* next) {
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  };
  auto cells = [&chain](auto& row, int first, int last) {
    for (int index = first; index <= last; ++index) chain(row[static_cast<std::size_t>(index)]);
  };
  auto list = [this](int number) {
    return client_->findChild<QComboBox*>(names::Numbered(names::kComboBoxPrefix, number));
  };
  std::array<QLineEdit*, kNameCellCount> nameCells{};
  for (int slot = 0; slot < kNameCellCount; ++slot) {
    nameCells[static_cast<std::size_t>(slot)] = client_->findChild<QLineEdit*>(
        names::Numbered(names::kEditPrefix, app::NameCellNumber(slot)));
  }
  std::array<QLineEdit*, qf40::kDataCellCount> dataCells{};
  for (int cell = 0; cell < qf40::kDataCellCount; ++cell) {
    dataCells[static_cast<std::size_t>(cell)] = client_->findChild<QLineEdit*>(
        names::Numbered(names::kEditPrefix, app::DataCellNumber(cell)));
  }

  // The hidden cells keep their places beside their neighbours by index: Tab passes over them,
  // but from one the Enter walk put the focus on, Tab and Shift+Tab go on to those neighbours.
  cells(nameCells, 0, 11);
  for (int number : {8, 5, 6, 7}) chain(list(number));
  cells(nameCells, 12, kNameCellCount - 1);
  cells(dataCells, 0, 47);
  chain(list(2));
  chain(client_->findChild<QCheckBox*>(names::Numbered(names::kCheckBoxPrefix, 1)));
  cells(dataCells, 48, 85);
  cells(dataCells, 94, 94);
  cells(dataCells, 87, 87);
  for (int cell : {86, 88, 89, 90, 91, 92, 93, 95, 96, 97, 98, 99}) cells(dataCells, cell, cell);
  chain(storeButton_);
  chain(clearButton_);

  if (view_ == View::Service) return;  // the service view shows the strip and walks it too
  for (QWidget* control : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->y() >= kClientHeight && (control->focusPolicy() & Qt::TabFocus) != 0) {
      control->setFocusPolicy(Qt::ClickFocus);
    }
  }
}

}  // namespace app
