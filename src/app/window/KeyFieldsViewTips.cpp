// Tool tips that say what each field group holds and what it means to the panel.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "app/texts/MessageTexts.h"
#include "app/window/ControlNames.h"
#include "app/window/KeyFieldsView.h"

namespace app {

namespace {

// The TX and RX texts are each shared by a group's captions and its data cells, so a caption and
// the cells under it explain the same bytes with one wording.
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

// Captions are found by object name under client_, and a name with no matching child is skipped
// without error, so renaming a caption in the layout silently drops its tip. Data cells are
// indexed straight into dataCells_, so every range below must lie inside it.
void KeyFieldsView::SetFieldTips() {
  auto tip = [this](const QString& name, const QString& text) {
    if (auto* widget = client_->findChild<QWidget*>(name)) widget->setToolTip(text);
  };
  // Both ends of the range are included: tipCells(84, 85, ...) tips two cells, and tipCells(65,
  // 65, ...) tips one.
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
  // The second reply row gets the same text as the first, so the two rows read as one group.
  tipCells(app::kRx2Cells.first, app::kRx2Cells.last, kRxTip);
  tip(QStringLiteral("LinkColumnCaption"), kLinkTip);
  tipCells(65, 65, kLinkTip);
  tipCells(83, 83, kLinkTip);
  for (const char* name : {"ScheduleCaption", "ScheduleTimeCaption", "ScheduleLinkCaption"}) {
    tip(QString::fromLatin1(name), kScheduleTip);
  }
  tipCells(84, 85, kScheduleTip);
  for (const char* name : {"DelayCaption", "DelayTimeCaption", "DelayLinkCaption"}) {
    tip(QString::fromLatin1(name), kDelayTip);
  }
  tipCells(94, 94, kDelayTip);
  tipCells(87, 87, kDelayTip);
  tip(QStringLiteral("TransmissionCaption"), kTransmissionTip);
  // The lists have no caption lookup; they are reached through the view's own pointers, which must
  // already be built when this runs.
  for (QComboBox* list : TransmissionListControls()) list->setToolTip(kTransmissionTip);
  tip(QStringLiteral("RelayCaption"), kRelayTip);
  relayList_->setToolTip(kRelayTip);
  storeButton_->setToolTip(app::text::kStoreTip);
}

// The strip's boxes carry no caption of their own.
void KeyFieldsView::SetServiceTips() {
  cut16Box()->setToolTip(QStringLiteral("發：只送出前 16 格"));
  cut32Box()->setToolTip(QStringLiteral("發：只送出前 32 格"));
  readUpBox()->setToolTip(QStringLiteral("讀取值設定：讀取後加上步進值再寫回"));
  readDownBox()->setToolTip(QStringLiteral("讀取值設定：讀取後減去步進值再寫回"));
  readStepList_->setToolTip(QStringLiteral("讀取值設定：步進值"));
}

}  // namespace app
