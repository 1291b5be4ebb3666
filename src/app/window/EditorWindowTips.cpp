// Tool tips that say what each field group holds and what it means to the panel.
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "app/window/ControlNames.h"
#include "app/window/EditorWindow.h"
#include "model/key_record.h"

namespace app {

namespace {

// One text serves the TX captions and every TX cell, so hovering anywhere in the block explains
// both the count and the data bytes.
const QString kTxTip = QStringLiteral(
    "TX：按下此鍵時面板從序列埠送出的位元組。\n"
    "Bytes：位元組數，十六進位（最多 2D，即 45 個）；Data：每格一個位元組，十六進位 00–FF。");
const QString kRxTip = QStringLiteral(
    "RX：面板等待的兩列回覆位元組。\n"
    "Bytes：每列的位元組數，十六進位（最多 0F，即 15 個）；Data：每格一個位元組，十六進位。");
const QString kLinkTip =
    QStringLiteral("連結：收到此列回覆（或時間到）時，面板接著執行的按鍵編號（十進位）。");
const QString kScheduleTip =
    QStringLiteral("排程設定：面板依時間自動執行此鍵。時間與連結為十進位數字。");
const QString kDelayTip =
    QStringLiteral("延遲執行：按下後等待所設時間，再執行連結的按鍵。時間與連結為十進位數字。");
const QString kTransmissionTip =
    QStringLiteral("傳輸設定：面板對外送出此鍵位元組時使用的鮑率、檢查、資料與停止位元。");
const QString kRelayTip = QStringLiteral("繼電器設定：按下此鍵時面板兩個繼電器的動作。");

}  // namespace

// The tip helper finds a widget by object name among client_'s children and skips a name it does
// not find, while tipCells writes straight to dataCells_ by index. Every index named must
// therefore already hold a built cell.
void EditorWindow::SetFieldTips() {
  auto tip = [this](const QString& name, const QString& text) {
    if (auto* widget = client_->findChild<QWidget*>(name)) widget->setToolTip(text);
  };
  auto tipCells = [this](int first, int last, const QString& text) {
    for (int cell = first; cell <= last; ++cell) dataCells_[cell]->setToolTip(text);
  };
  for (const char* name : {"TxCaption", "TxBytesCaption", "TxDataCaption"}) {
    tip(QString::fromLatin1(name), kTxTip);
  }
  tipCells(app::kTxCells.first, app::kTxCells.last, kTxTip);
  for (const char* name : {"RxBytesCaption", "RxDataCaption"}) {
    tip(QString::fromLatin1(name), kRxTip);
  }
  tipCells(app::kRx1Cells.first, app::kRx1Cells.last, kRxTip);
  tipCells(app::kRx2Cells.first, app::kRx2Cells.last, kRxTip);
  tip(QStringLiteral("LinkColumnCaption"), kLinkTip);
  // Cells 65 and 83 are the two link boxes in the column beside the first and second RX rows, so
  // each gets the link text alone.
  tipCells(65, 65, kLinkTip);
  tipCells(83, 83, kLinkTip);
  for (const char* name : {"ScheduleCaption", "ScheduleTimeCaption", "ScheduleLinkCaption"}) {
    tip(QString::fromLatin1(name), kScheduleTip);
  }
  // Schedule time and link are the adjacent cells 84 and 85, so one range covers them.
  tipCells(84, 85, kScheduleTip);
  for (const char* name : {"DelayCaption", "DelayTimeCaption", "DelayLinkCaption"}) {
    tip(QString::fromLatin1(name), kDelayTip);
  }
  // The delay's time box is cell 94 and its link box is cell 87; they are not neighbours, so each
  // takes its own call.
  tipCells(94, 94, kDelayTip);
  tipCells(87, 87, kDelayTip);
  // ComboBox8, 5, 6 and 7 are the baud, parity, data-bits and stop-bits lists.
  for (const char* name :
       {"TransmissionCaption", "ComboBox8", "ComboBox5", "ComboBox6", "ComboBox7"}) {
    tip(QString::fromLatin1(name), kTransmissionTip);
  }
  for (const char* name : {"RelayCaption", "ComboBox2"}) tip(QString::fromLatin1(name), kRelayTip);
}

}  // namespace app
