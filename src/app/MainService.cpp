// The service view: the menu items and the strip of controls the shipped window keeps out of
// sight, shown for a technician.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/Main.h"

TForm1::View TForm1::ViewFromSetting(const QString& setting) {
  return setting == QStringLiteral("1") ? View::Service : View::Shipped;
}

void TForm1::ShowServiceView() {
  for (const char* item : {"N9", "N10Item", "N11", "N8"}) {
    findChild<QAction*>(QString::fromLatin1(item))->setVisible(true);
  }

  // The lock-time box stays out of sight in the strip of the shipped window as well.
  client_->findChild<QLabel*>(QStringLiteral("LockTimeCaption"))->show();
  dataCells_[91]->show();

  // The strip's boxes carry no caption of their own.
  cut16Box()->setToolTip(QStringLiteral("發：只送出前 16 格"));
  cut32Box()->setToolTip(QStringLiteral("發：只送出前 32 格"));
  readUpBox()->setToolTip(QStringLiteral("讀取值設定：讀取後加上步進值再寫回"));
  readDownBox()->setToolTip(QStringLiteral("讀取值設定：讀取後減去步進值再寫回"));
  readStepList()->setToolTip(QStringLiteral("讀取值設定：步進值"));

  // A rule between the shipped area and the strip, so the two are not taken for one form.
  auto* rule = new QFrame(client_);
  rule->setObjectName(QStringLiteral("ServiceStripRule"));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  rule->setGeometry(8, kClientHeight + 4, kClientWidth - 16, 4);
  rule->show();
  coverPanel_->raise();

  // Keyboard users reach the strip's own controls after the clear button.
  QWidget* previous = button2_;
  auto chain = [this, &previous](QWidget* next) {
    setTabOrder(previous, next);
    previous = next;
  };
  chain(sendModeList());
  chain(button3_);
  chain(readUpBox());
  chain(readDownBox());
  chain(readStepList());
  chain(cut16Box());
  chain(cut32Box());
  for (QLineEdit* box : globalValueBoxes_) chain(box);
  chain(portBaudList());
}
