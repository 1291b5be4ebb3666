// The client area built in order: the key's fields, the test send's controls among them, the
// keypad pictures and the cover.
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "app/ObjectNames.h"
#include "app/artwork/Artwork.h"
#include "app/window/ControlMaking.h"
#include "app/window/EditorWindow.h"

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
  BuildKeypadPictures(client_);
  // Image1: the small decorative emblem at the right edge, in the free space under the relay list.
  auto* image1 = new QLabel(client_);
  image1->setObjectName(QStringLiteral("Image1"));
  image1->setGeometry(630, 370, 32, 32);
  image1->setPixmap(QPixmap::fromImage(artwork::AppEmblem(32)));
  BuildCover(client_);

  repeatTimer_ = new QTimer(this);
  repeatTimer_->setObjectName(QString(names::kRepeatTimer));
  connect(repeatTimer_, &QTimer::timeout, this, &EditorWindow::RepeatSend);
}

// "發" and its result, beside the sending mode list in the hidden strip.
void EditorWindow::BuildTestSendControls(QWidget* client, int top) {
  sendButton_ = controls::MakeButton(client, 3, QStringLiteral("發"),
                                     QRect(196, top - 2, 33, controls::kButtonHeight));
  controls::MakeLabel(client, "ResultCaption", "結果:  ", 236, top + 4);
  testResult_ = controls::MakeEditNumber(client, 118, QRect(276, top, 161, controls::kCellHeight));
  testResult_->setReadOnly(true);
}

void EditorWindow::BuildKeypadPictures(QWidget* client) {
  for (int layout = 0; layout < qf40::kLayoutCount; ++layout) {
    const qf40::PictureGeometry geometry = qf40::PictureOf(qf40::Layout(layout).model);
    auto* picture = new QLabel(client);
    picture->setObjectName(names::Numbered(names::kKeypadPicturePrefix, layout));
    picture->setGeometry(geometry.left, geometry.top, geometry.width, geometry.height);
    // Drawn when the layout is first shown: the cover hides them all at start.
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->hide();
    keypadPictures_[layout] = picture;
  }
  // Clicks on the marker reach the picture under it.
  selectionMarker_ = new QLabel(client);
  selectionMarker_->setObjectName(QStringLiteral("SelectionMarker"));
  selectionMarker_->setAttribute(Qt::WA_TransparentForMouseEvents);
  selectionMarker_->setGeometry(1503, 1078, 0, 0);
}

void EditorWindow::BuildCover(QWidget* client) {
  coverPanel_ = new QFrame(client);
  coverPanel_->setObjectName(QString(names::kCoverPanel));
  coverPanel_->setAutoFillBackground(true);
  coverPanel_->setGeometry(client->rect());

  coverPicture_ = new QLabel(coverPanel_);
  coverPicture_->setObjectName(QStringLiteral("CoverPicture"));
  coverPicture_->setAlignment(Qt::AlignCenter);
  coverPicture_->setGeometry(client->rect());
  coverPicture_->setPixmap(artwork::CoverPicture(client->size()));

  coverText_ = new QLabel(coverPanel_);
  coverText_->setObjectName(QString(names::kCoverText));
  QFont coverFont = coverText_->font();
  coverFont.setPixelSize(20);
  coverFont.setBold(true);
  coverText_->setFont(coverFont);
  coverText_->setAlignment(Qt::AlignCenter);  // a refusal adds its reason on a second line
}

// What the shipped window keeps out of sight is no Tab stop.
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
