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
#include "app/window/KeyFieldsView.h"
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

  fields_->ShowServiceControls();

  // A rule between the shipped area and the strip, so the two are not taken for one form.
  auto* rule = new QFrame(client_);
  rule->setObjectName(QStringLiteral("ServiceStripRule"));
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  rule->setGeometry(8, kClientHeight + 4, kClientWidth - 32, 4);
  rule->show();

  PutStripInScrollArea();

  fields_->ChainServiceTabOrder(testPanel_->SendButton());
}

}  // namespace app
