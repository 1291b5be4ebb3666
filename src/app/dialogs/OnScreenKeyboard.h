// Keyboard: OnScreenKeyboard, the on-screen keyboard that types key names or codes into the data cells.
#pragma once

#include <QWidget>

class QLabel;
namespace app {
class KeyboardTarget;
}

class OnScreenKeyboard : public QWidget {
  Q_OBJECT

 public:
  OnScreenKeyboard(app::KeyboardTarget& editor, QWidget* parent = nullptr);

  // Shown without modality, on top of the other windows; closing only hides it.
  void ShowKeyboard();
  int Layer() const { return layer_; }

 public slots:
  void Image1Click();
  // Both keyboard pictures' mouse-up; x and y in picture coordinates.
  void Image3MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Escape puts the keyboard away; it has no button for Enter to press.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormCreate();

  app::KeyboardTarget& editor_;
  int layer_ = 0;
  QLabel* image1_ = nullptr;
  QLabel* image2_ = nullptr;
  QLabel* image3_ = nullptr;
};
