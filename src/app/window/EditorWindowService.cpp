// The service view: the menu items and the strip of controls the shipped window keeps out of
// sight, shown for a technician.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/ObjectNames.h"
#include "app/artwork/Artwork.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeypadView.h"
#include "app/window/TestTransmitPanel.h"

namespace names = app::object_names;

namespace app {

EditorWindow::View EditorWindow::ViewFromSetting(const QString& setting) {
  return setting == QStringLiteral("1") ? View::Service : View::Shipped;
}

// Everything below the shipped area moves into a scroll area as tall as the screen allows; the
// shipped area above keeps its controls and places.
void EditorWindow::PutStripInScrollArea() {
  auto* strip = new QScrollArea(client_);
  strip->setObjectName(QStringLiteral("ServiceStrip"));
  strip->setFrameShape(QFrame::NoFrame);
  strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  strip->setGeometry(0, kClientHeight, kClientWidth, kServiceStripViewHeight);
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("ServiceStripContent"));
  content->setFixedSize(kClientWidth - strip->verticalScrollBar()->sizeHint().width(),
                        kServiceClientHeight - kClientHeight);
  strip->setWidget(content);  // in the window before the controls move: they keep the Tab order

  for (QWidget* child : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The marker waits below the shipped area while no key is on the picture.
    if (keypad_->StaysInClientArea(child) || child == strip || child->y() < kClientHeight) {
      continue;
    }
    const bool hidden = child->isHidden();
    child->setParent(content);
    child->move(child->x(), child->y() - kClientHeight);
    child->setHidden(hidden);
  }

  client_->setFixedSize(kClientWidth, kClientHeight + kServiceStripViewHeight);
  keypad_->FitCoverToClient();
}

void EditorWindow::ShowServiceView() {
  actions_->ShowServiceItems();

  // The lock-time box stays out of sight in the strip of the shipped window as well.
  client_->findChild<QLabel*>(QString(names::kLockTimeCaption))->show();
  dataCells_[91]->show();

  // The strip's boxes carry no caption of their own.
  cut16Box()->setToolTip(QStringLiteral("發：只送出前 16 格"));
  cut32Box()->setToolTip(QStringLiteral("發：只送出前 32 格"));
  readUpBox()->setToolTip(QStringLiteral("讀取值設定：讀取後加上步進值再寫回"));
  readDownBox()->setToolTip(QStringLiteral("讀取值設定：讀取後減去步進值再寫回"));
  readStepList_->setToolTip(QStringLiteral("讀取值設定：步進值"));

  // A rule between the shipped area and the strip, so the two are not taken for one form.
  auto* rule = new QFrame(client_);
  rule->setObjectName(QStringLiteral("ServiceStripRule"));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  rule->setGeometry(8, kClientHeight + 4, kClientWidth - 32, 4);
  rule->show();

  PutStripInScrollArea();

  // Keyboard users reach the strip's own controls after the clear button.
  QWidget* previous = clearButton_;
  auto chain = [this, &previous](QWidget* next) {
    setTabOrder(previous, next);
    previous = next;
  };
  chain(sendModeList_);
  chain(testPanel_->SendButton());
  chain(readUpBox());
  chain(readDownBox());
  chain(readStepList_);
  chain(cut16Box());
  chain(cut32Box());
  for (QLineEdit* box : globalValueBoxes_) chain(box);
  chain(portBaudList_);
}

}  // namespace app
