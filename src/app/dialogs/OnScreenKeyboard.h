// The on-screen keyboard that types key names or codes into the data cells.
#pragma once

#include <QWidget>

class QLabel;

namespace app {

class KeyboardTarget;

class OnScreenKeyboard : public QWidget {
  Q_OBJECT

 public:
  OnScreenKeyboard(KeyboardTarget& editor, QWidget* parent = nullptr);

  // Shown without modality, on top of the other windows; closing only hides it.
  void ShowKeyboard();
  int Layer() const { return layer_; }

 public slots:
  // Switches between the lower and the upper layer.
  void ToggleLayer();
  // A release over either keyboard picture types the key there; x and y in picture coordinates.
  void KeyReleased(int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape puts the keyboard away; it has no button for Enter to press.
  void keyPressEvent(QKeyEvent* event) override;
  // Each picture is drawn the first time it shows, and kept.
  void showEvent(QShowEvent* event) override;

 private:
  void DrawShownLayer();

  KeyboardTarget& editor_;
  int layer_ = 0;
  QLabel* layerToggle_ = nullptr;
  QLabel* lowerLayer_ = nullptr;
  QLabel* upperLayer_ = nullptr;
};

}  // namespace app
