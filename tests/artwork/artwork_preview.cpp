// Saves the keypad pictures, markers and cover as PNG files, to look at the artwork by eye.
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

#include "app/artwork/Artwork.h"
#include "model/layouts.h"

namespace {

// The keypad picture on the window's grey, with the marker on key 1, the way the editor shows it.
QImage InContext(int layout) {
  const QPixmap picture = artwork::KeypadPicture(layout);
  const qf40::KeyPositions keys = qf40::PositionsOf(layout);
  const qf40::PictureGeometry geometry = qf40::PictureOf(qf40::Layout(layout).model);
  QImage scene(picture.width() + 20, picture.height() + 20, QImage::Format_ARGB32_Premultiplied);
  scene.fill(QColor(240, 240, 240));
  QPainter painter(&scene);
  painter.drawPixmap(10, 10, picture);
  painter.drawPixmap(10 + keys.x[0] + geometry.originX + 1, 10 + keys.y[0] + geometry.originY + 1,
                     artwork::SelectionMarker(keys.keyWidth, keys.keyHeight));
  return scene;
}

// The cover as the editor shows it after loading a file: a message line centred over it.
QImage CoverWithMessage() {
  QImage scene = artwork::CoverPicture(QSize(678, 553)).toImage();
  QPainter painter(&scene);
  QFont font = painter.font();
  font.setPixelSize(15);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(scene.rect(), Qt::AlignCenter, QStringLiteral("檔案已開啟"));
  return scene;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "artwork_preview: cannot create %s\n", qPrintable(folder));
    return 1;
  }
  const QDir out(folder);
  bool ok = true;
  for (int layout = 0; layout < qf40::kLayoutCount; ++layout) {
    ok &= artwork::KeypadPicture(layout).save(
        out.filePath(QStringLiteral("keypad-%1.png").arg(layout)));
    ok &=
        InContext(layout).save(out.filePath(QStringLiteral("keypad-%1-selected.png").arg(layout)));
  }
  ok &= artwork::CoverPicture(QSize(678, 553)).save(out.filePath(QStringLiteral("cover.png")));
  ok &= CoverWithMessage().save(out.filePath(QStringLiteral("cover-message.png")));
  if (!ok) {
    std::fprintf(stderr, "artwork_preview: could not write the pictures to %s\n",
                 qPrintable(folder));
    return 1;
  }
  std::printf("artwork_preview: pictures written to %s\n", qPrintable(out.absolutePath()));
  return 0;
}
