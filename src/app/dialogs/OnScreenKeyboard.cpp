#include "app/dialogs/OnScreenKeyboard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "app/window/EditorAccess.h"
#include "app/artwork/Artwork.h"
#include "model/keyboard_keys.h"

namespace {

QLabel* MakePicture(QWidget* parent, const QString& name, const QRect& where, const QPixmap& art) {
  auto* picture = new QLabel(parent);
  picture->setObjectName(name);
  picture->setGeometry(where);
  picture->setPixmap(art);
  return picture;
}

}  // namespace

OnScreenKeyboard::OnScreenKeyboard(app::KeyboardTarget& editor, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), editor_(editor) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QStringLiteral("ASCII鍵盤設定"));
  setFixedSize(429, 210);  // 437 x 236 with the frame
  move(349, 64);
  image1_ = MakePicture(this, QStringLiteral("Image1"), QRect(4, 4, 25, 26),
                        artwork::LayerTogglePicture(25, 26));
  const QRect keyboard(4, 36, qf40::kKeyboardWidth, qf40::kKeyboardHeight);
  image2_ = MakePicture(this, QStringLiteral("Image2"), keyboard, artwork::KeyboardPicture(0));
  image3_ = MakePicture(this, QStringLiteral("Image3"), keyboard, artwork::KeyboardPicture(1));
  for (QLabel* picture : {image1_, image2_, image3_}) picture->installEventFilter(this);
  FormCreate();
}

void OnScreenKeyboard::FormCreate() {
  layer_ = 0;
  image3_->hide();
}

void OnScreenKeyboard::ShowKeyboard() {
  show();
  raise();
}

void OnScreenKeyboard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void OnScreenKeyboard::Image1Click() {
  layer_ = layer_ == 1 ? 0 : 1;
  image2_->setVisible(layer_ == 0);
  image3_->setVisible(layer_ == 1);
}

void OnScreenKeyboard::Image3MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
  const auto index = qf40::KeyboardKeyAt(x, y);
  if (!index) return;
  const qf40::KeyboardKey& key = qf40::KeyboardKeys()[static_cast<std::size_t>(*index)];
  const auto side = static_cast<std::size_t>(layer_);
  editor_.TypeKeyboardKey(QString::fromStdU32String(std::u32string(key.label[side])),
                          key.code[side]);
}

bool OnScreenKeyboard::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::MouseButtonRelease) return QWidget::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();
  if (watched == image1_) {
    // A click is a release over the toggle.
    if (image1_->rect().contains(at)) Image1Click();
  } else if (watched == image2_ || watched == image3_) {
    Image3MouseUp(mouse->button(), mouse->modifiers(), at.x(), at.y());
  }
  return true;
}
