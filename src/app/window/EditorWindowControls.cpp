// The client area built in order: the key's fields, the test send's controls among them, the
// keypad pictures and the cover.
#include <QWidget>

#include "app/ObjectNames.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeyFieldsView.h"
#include "app/window/KeypadView.h"
#include "app/window/TestTransmitPanel.h"

namespace names = app::object_names;

namespace app {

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

  fields_ = new app::KeyFieldsView(client_, FieldsWindow(), this);
  keypad_ = new app::KeypadView(client_, this);
  connect(keypad_, &app::KeypadView::PicturePressed, this, &EditorWindow::KeypadPicturePressed);
}

// "發" and its result, beside the sending mode list in the hidden strip.
void EditorWindow::BuildTestSendControls(QWidget* client, int top) {
  testPanel_->BuildControls(client, top);
}

void EditorWindow::SetTabOrder() {
  fields_->ChainTabOrder();

  if (view_ == View::Service) return;  // the service view shows the strip and walks it too
  for (QWidget* control : client_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control->y() >= kClientHeight && (control->focusPolicy() & Qt::TabFocus) != 0) {
      control->setFocusPolicy(Qt::ClickFocus);
    }
  }
}

}  // namespace app
