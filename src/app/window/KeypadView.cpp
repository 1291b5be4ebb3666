// The keypad pictures, the selection marker, the Image1 emblem and the cover panel.
#include "app/window/KeypadView.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <algorithm>

#include "app/ObjectNames.h"
#include "app/artwork/Artwork.h"
#include "app/window/CoverPicture.h"
#include "app/window/MousePress.h"

namespace names = app::object_names;

namespace app {

// The cover is built last, so as the newest child of client it stacks above the pictures, marker
// and emblem made before it and hides them all at start.
KeypadView::KeypadView(QWidget* client, QObject* parent) : QObject(parent), client_(client) {
  BuildPictures();
  BuildEmblem();
  BuildCover();
}

// One label per layout, named with the layout's index and placed at the geometry of that layout's
// panel model; each label's presses go through this object's eventFilter.
void KeypadView::BuildPictures() {
  for (int layout = 0; layout < qf40::kLayoutCount; ++layout) {
    const qf40::PictureGeometry geometry = qf40::PictureOf(qf40::Layout(layout).model);
    auto* picture = new QLabel(client_);
    picture->setObjectName(names::Numbered(names::kKeypadPicturePrefix, layout));
    picture->setGeometry(geometry.left, geometry.top, geometry.width, geometry.height);
    // Drawn when the layout is first shown: the cover hides them all at start.
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    picture->hide();
    picture->installEventFilter(this);
    pictures_[layout] = picture;
  }
  // Clicks on the marker reach the picture under it.
  marker_ = new QLabel(client_);
  marker_->setObjectName(QStringLiteral("SelectionMarker"));
  marker_->setAttribute(Qt::WA_TransparentForMouseEvents);
  // The marker starts with no size and so shows nothing until ShowLayout gives it one key's size.
  marker_->setGeometry(1503, 1078, 0, 0);
}

// Image1: the small decorative emblem at the right edge, in the free space under the relay list.
void KeypadView::BuildEmblem() {
  auto* image1 = new QLabel(client_);
  image1->setObjectName(QStringLiteral("Image1"));
  image1->setGeometry(630, 370, 32, 32);
  // The emblem is drawn at 32 pixels to fill the 32 by 32 label exactly, with no scaling.
  image1->setPixmap(QPixmap::fromImage(artwork::AppEmblem(32)));
}

void KeypadView::BuildCover() {
  coverPanel_ = new QFrame(client_);
  coverPanel_->setObjectName(QString(names::kCoverPanel));
  coverPanel_->setAutoFillBackground(true);
  // The cover takes the client's size only now; it does not follow later resizes by itself, which
  // FitCoverToClient handles.
  coverPanel_->setGeometry(client_->rect());

  coverPicture_ = new app::CoverPicture(coverPanel_);
  coverPicture_->setObjectName(QStringLiteral("CoverPicture"));
  coverPicture_->setGeometry(client_->rect());

  coverText_ = new QLabel(coverPanel_);
  coverText_->setObjectName(QString(names::kCoverText));
  QFont coverFont = coverText_->font();
  coverFont.setPixelSize(20);
  coverFont.setBold(true);
  coverText_->setFont(coverFont);
  coverText_->setAlignment(Qt::AlignCenter);  // a refusal adds its reason on a second line
}

// Hiding every picture first leaves only one layout shown. The pixmap loads on first showing and
// is kept, so later calls reuse it. The marker is resized and redrawn for this layout's key size
// but not moved, so PlaceMarker has to follow.
void KeypadView::ShowLayout(int layout) {
  for (QLabel* picture : pictures_) picture->hide();
  QLabel* picture = pictures_[layout];
  if (picture->pixmap().isNull()) picture->setPixmap(artwork::KeypadPicture(layout));
  picture->show();
  const qf40::KeyPositions positions = qf40::PositionsOf(layout);
  marker_->resize(positions.keyWidth, positions.keyHeight);
  marker_->setPixmap(artwork::SelectionMarker(positions.keyWidth, positions.keyHeight));
}

void KeypadView::PlaceMarker(const qf40::KeyPositions& positions, int key) {
  const qf40::Point place = qf40::SelectionMarkerPlace(positions, key);
  marker_->move(place.x, place.y);
}

void KeypadView::ShowCover(const QString& text) {
  SetCoverText(text);
  coverPanel_->show();
}

void KeypadView::HideCover() {
  coverPanel_->hide();
}

// isHidden reads the cover's own hidden flag, so the answer holds even while the window itself is
// not yet shown.
bool KeypadView::CoverShown() const {
  return !coverPanel_->isHidden();
}

void KeypadView::SetCoverText(const QString& text) {
  coverText_->setText(text);
  CentreCoverText();
}

// adjustSize runs first so the label's size fits the current text, a second line included. With a
// panel 800 wide and text 301 wide, x is (800 - 301) / 2 = 249 by integer division.
void KeypadView::CentreCoverText() {
  coverText_->adjustSize();
  coverText_->move((coverPanel_->width() - coverText_->width()) / 2,
                   (coverPanel_->height() - coverText_->height()) / 2);
}

void KeypadView::SetCoverToolTip(const QString& text) {
  coverPanel_->setToolTip(text);
}

void KeypadView::FitCoverToClient() {
  coverPanel_->setGeometry(client_->rect());
  coverPicture_->setGeometry(client_->rect());
  // raise puts the cover back above any sibling created after it.
  coverPanel_->raise();
}

bool KeypadView::StaysInClientArea(const QWidget* widget) const {
  return widget == coverPanel_ || widget == marker_;
}

// Only presses and double clicks on one of the pictures are taken. The picture's index in
// pictures_ is its layout, which is turned into a panel model, and the point is in the picture's
// own coordinates. Returning true keeps the label from handling the press itself.
bool KeypadView::eventFilter(QObject* watched, QEvent* event) {
  const auto picture = std::ranges::find(pictures_, watched);
  if (picture == pictures_.end() || !IsMousePress(event)) {
    return QObject::eventFilter(watched, event);
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();
  const int layout = static_cast<int>(picture - pictures_.begin());
  emit PicturePressed(qf40::Layout(layout).model, mouse->button(), mouse->modifiers(), at.x(),
                      at.y());
  return true;
}

}  // namespace app
