// CoverPicture: the start-up cover's picture, painted from pixels drawn at build time.
#pragma once

#include <QImage>
#include <QWidget>

namespace app {

// Paints the build-time pixels of its size straight from the program's data, so start-up
// neither loads the picture's fonts, draws it nor copies it; any other size is drawn when first
// painted.
class CoverPicture : public QWidget {
 public:
  explicit CoverPicture(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void TakePictureOfSize();

  QImage picture_;
};

}  // namespace app
