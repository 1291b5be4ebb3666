// CoverPicture: the start-up cover's picture, painted from pixels drawn at build time.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>
#include <vector>

namespace app {

// Paints the build-time pixels of its size band by band from the program's data, so start-up
// neither loads the picture's fonts nor draws it, and no copy of the whole picture is held; any
// other size is drawn when first painted.
class CoverPicture : public QWidget {
 public:
  explicit CoverPicture(QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void TakePictureOfSize();

  QSize pictureSize_;
  std::vector<QByteArray> bands_;  // over the program's data; empty when drawn instead
  QImage drawn_;
};

}  // namespace app
