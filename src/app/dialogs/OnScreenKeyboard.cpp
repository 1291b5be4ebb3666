// The on-screen keyboard: two layers of keys that type into the data cells.
#include "app/dialogs/OnScreenKeyboard.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <functional>

#include "app/ObjectNames.h"
#include "app/artwork/Artwork.h"
#include "app/window/EditorAccess.h"
#include "model/keyboard_keys.h"

namespace {

// Empty until first shown: most sessions never open the keyboard, and start-up should not draw
// it.
QLabel* MakePicture(QWidget* parent, const QString& name, const QRect& where) {
  // The label gets no pixmap here; DrawOnce treats a null pixmap as "not drawn yet".
  auto* picture = new QLabel(parent);
  picture->setObjectName(name);
  picture->setGeometry(where);
  return picture;
}

// `draw` runs only while the label has no picture, so each picture is painted at most once and
// every later showing reuses it.
void DrawOnce(QLabel& picture, const std::function<QPixmap()>& draw) {
  if (picture.pixmap().isNull()) picture.setPixmap(draw());
}

}  // namespace

namespace keyboard_names = app::object_names::keyboard;

namespace app {

OnScreenKeyboard::OnScreenKeyboard(app::KeyboardTarget& editor, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), editor_(editor) {
  setObjectName(keyboard_names::kWindow);
  setWindowTitle(QStringLiteral("ASCII鍵盤設定"));
  setFixedSize(429, 210);  // 437 x 236 with the frame
  move(349, 64);
  layerToggle_ = MakePicture(this, keyboard_names::kLayerToggle, QRect(4, 4, 25, 26));
  const QRect keyboard(4, 36, qf40::kKeyboardWidth, qf40::kKeyboardHeight);
  lowerLayer_ = MakePicture(this, keyboard_names::kLowerLayer, keyboard);
  // Both layers share one rectangle and are stacked; only the one that matches layer_ is visible,
  // and the lower one comes first.
  upperLayer_ = MakePicture(this, keyboard_names::kUpperLayer, keyboard);
  // Mouse releases on all three pictures are routed to eventFilter.
  for (QLabel* picture : {layerToggle_, lowerLayer_, upperLayer_})
    picture->installEventFilter(this);
  upperLayer_->hide();
}

void OnScreenKeyboard::ShowKeyboard() {
  show();
  raise();
}

void OnScreenKeyboard::showEvent(QShowEvent* event) {
  // Painting waits for the first showing, and then only the toggle and the visible layer are
  // drawn; the other layer is drawn when it is first toggled to.
  DrawOnce(*layerToggle_, [] { return artwork::LayerTogglePicture(25, 26); });
  DrawShownLayer();
  QWidget::showEvent(event);
}

void OnScreenKeyboard::DrawShownLayer() {
  QLabel& shown = layer_ == 0 ? *lowerLayer_ : *upperLayer_;
  DrawOnce(shown, [layer = layer_] { return artwork::KeyboardPicture(layer); });
}

void OnScreenKeyboard::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void OnScreenKeyboard::ToggleLayer() {
  // The new layer is drawn before it becomes visible, so it never shows empty.
  layer_ = layer_ == 1 ? 0 : 1;
  DrawShownLayer();
  lowerLayer_->setVisible(layer_ == 0);
  upperLayer_->setVisible(layer_ == 1);
}

void OnScreenKeyboard::KeyReleased(int x, int y) {
  const auto index = qf40::KeyboardKeyAt(x, y);
  if (!index) return;
  const qf40::KeyboardKey& key = qf40::KeyboardKeys()[static_cast<std::size_t>(*index)];
  // Each key holds one label and one code per layer; layer_ (0 or 1) picks the pair that is typed.
  const auto side = static_cast<std::size_t>(layer_);
  editor_.TypeKeyboardKey(QString::fromStdU32String(std::u32string(key.label[side])),
                          key.code[side]);
}

bool OnScreenKeyboard::eventFilter(QObject* watched, QEvent* event) {
  // Only releases are handled here; every other event goes on to the default handling.
  if (event->type() != QEvent::MouseButtonRelease) return QWidget::eventFilter(watched, event);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint at = mouse->position().toPoint();
  // The toggle acts only when the release is still inside it, so pressing it and dragging off does
  // nothing.
  if (watched == layerToggle_) {
    // A click is a release over the toggle.
    if (layerToggle_->rect().contains(at)) ToggleLayer();
  } else if (watched == lowerLayer_ || watched == upperLayer_) {
    KeyReleased(at.x(), at.y());
  }
  // Returning true stops every release on the three pictures from reaching the labels themselves.
  return true;
}

}  // namespace app
