// The artwork against the model: keypad pictures must show keys exactly where the hit test
// finds them, and nowhere else.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/artwork/Artwork.h"
#include "app/artwork/ArtworkPalette.h"
#include "model/layouts.h"

namespace {

namespace palette = artwork::palette;

bool Near(QRgb pixel, QColor colour, int tolerance) {
  return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
         std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
         std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Key labels are anti-aliased onto the face, so their pixels lie between face and label colour.
bool OnFaceLabelBlend(QRgb pixel) {
  const QColor face = palette::kKeyFace;
  const QColor label = palette::kKeyLabel;
  const double dr = label.red() - face.red();
  const double dg = label.green() - face.green();
  const double db = label.blue() - face.blue();
  const double pr = qRed(pixel) - face.red();
  const double pg = qGreen(pixel) - face.green();
  const double pb = qBlue(pixel) - face.blue();
  const double t =
      std::clamp((pr * dr + pg * dg + pb * db) / (dr * dr + dg * dg + db * db), 0.0, 1.0);
  const double distance = std::hypot(pr - t * dr, pg - t * dg, pb - t * db);
  return distance <= 6.0;
}

bool IsKeyPixel(QRgb pixel) {
  if (qAlpha(pixel) != 255) return false;
  return Near(pixel, palette::kKeyEdge, 2) || Near(pixel, palette::kKeyHighlight, 2) ||
         Near(pixel, palette::kKeyShadow, 2) || OnFaceLabelBlend(pixel);
}

bool IsLabelPixel(QRgb pixel) {
  return Near(pixel, palette::kKeyLabel, 40) && OnFaceLabelBlend(pixel);
}

struct Box {
  int left, top, right, bottom;  // inclusive, as the hit test reads them
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (top + bottom) / 2; }
};

Box KeyBox(int layout, int key) {
  const qf40::KeyPositions keys = qf40::PositionsOf(layout);
  const qf40::PictureGeometry g = qf40::PictureOf(qf40::Layout(layout).model);
  const auto i = static_cast<std::size_t>(key);
  const int left = keys.x[i] + g.originX;
  const int top = keys.y[i] + g.originY;
  return {left, top, left + keys.keyWidth, top + keys.keyHeight};
}

bool Hits(int layout, int x, int y) {
  return qf40::HitTest(qf40::PositionsOf(layout), qf40::Layout(layout).model, x, y).has_value();
}

class KeypadPictureTest : public testing::TestWithParam<int> {
 protected:
  int layout() const { return GetParam(); }
  int keyCount() const { return qf40::Layout(layout()).keyCount; }
  QImage Picture() const {
    return artwork::KeypadPicture(layout()).toImage().convertToFormat(QImage::Format_ARGB32);
  }
};

TEST_P(KeypadPictureTest, HasItsModelsPictureSize) {
  const qf40::PictureGeometry g = qf40::PictureOf(qf40::Layout(layout()).model);
  const QImage picture = Picture();
  EXPECT_EQ(picture.width(), g.width);
  EXPECT_EQ(picture.height(), g.height);
}

TEST_P(KeypadPictureTest, TransparentOutsideTheRoundedBodyOpaqueAcrossTheKeypad) {
  const QImage picture = Picture();
  for (const QPoint corner :
       {QPoint(0, 0), QPoint(picture.width() - 1, 0), QPoint(0, picture.height() - 1),
        QPoint(picture.width() - 1, picture.height() - 1)})
    EXPECT_EQ(qAlpha(picture.pixel(corner)), 0) << "corner " << corner.x() << "," << corner.y();
  const Box first = KeyBox(layout(), 0);
  const Box last = KeyBox(layout(), keyCount() - 1);
  for (int y = first.top - 4; y <= last.bottom + 4; ++y)
    for (int x = first.left - 4; x <= last.right + 4; ++x)
      ASSERT_EQ(qAlpha(picture.pixel(x, y)), 255) << "hole at " << x << "," << y;
}

// Every pixel around the keys: key colours exactly where the hit test finds a key. Catches
// a key drawn a pixel off, a box drawn one pixel short of its inclusive edge, a missing key.
TEST_P(KeypadPictureTest, KeysAreDrawnExactlyWhereTheHitTestFindsThem) {
  const QImage picture = Picture();
  QRect area;
  for (int i = 0; i < keyCount(); ++i) {
    const Box b = KeyBox(layout(), i);
    area = area.united(QRect(QPoint(b.left, b.top), QPoint(b.right, b.bottom)));
  }
  area = area.adjusted(-4, -4, 4, 4).intersected(picture.rect());
  std::vector<std::string> wrong;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const bool drawn = IsKeyPixel(picture.pixel(x, y));
      if (drawn != Hits(layout(), x, y))
        wrong.push_back(std::to_string(x) + "," + std::to_string(y) +
                        (drawn ? " drawn" : " missing"));
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " pixels disagree, first " << wrong.front();
}

TEST_P(KeypadPictureTest, EveryKeyCentreIsKeyAndCarriesALabel) {
  const QImage picture = Picture();
  for (int i = 0; i < keyCount(); ++i) {
    const Box b = KeyBox(layout(), i);
    EXPECT_TRUE(IsKeyPixel(picture.pixel(b.CentreX(), b.CentreY()))) << "key " << i + 1;
    int labelPixels = 0;
    for (int y = b.top; y <= b.bottom; ++y)
      for (int x = b.left; x <= b.right; ++x) labelPixels += IsLabelPixel(picture.pixel(x, y));
    EXPECT_GT(labelPixels, 8) << "key " << i + 1 << " has no readable number";
  }
}

// The position table has twelve entries for every layout; those past the key count are no keys.
// A drawn key fills its box with key colours; the panel's markings may touch a few such pixels.
TEST_P(KeypadPictureTest, PositionsBeyondTheKeyCountShowNoKey) {
  const QImage picture = Picture();
  for (int i = keyCount(); i < qf40::kMaxKeys; ++i) {
    const Box b = KeyBox(layout(), i);
    int free = 0;
    int keyColoured = 0;
    for (int y = std::max(b.top, 0); y <= std::min(b.bottom, picture.height() - 1); ++y) {
      for (int x = std::max(b.left, 0); x <= std::min(b.right, picture.width() - 1); ++x) {
        if (Hits(layout(), x, y)) continue;
        ++free;
        keyColoured += IsKeyPixel(picture.pixel(x, y));
      }
    }
    EXPECT_LE(keyColoured * 10, free) << "unused entry " << i << " looks like a key";
  }
}

INSTANTIATE_TEST_SUITE_P(AllLayouts, KeypadPictureTest, testing::Range(0, qf40::kLayoutCount));

TEST(KeypadPicture, RefusesLayoutsThatDoNotExist) {
  EXPECT_THROW(artwork::KeypadPicture(-1), std::out_of_range);
  EXPECT_THROW(artwork::KeypadPicture(qf40::kLayoutCount), std::out_of_range);
}

TEST(SelectionMarker, HasTheAskedSizeAnOpaqueFrameAndASeeThroughMiddle) {
  for (const QSize size : {QSize(98, 60), QSize(32, 20), QSize(85, 88), QSize(5, 3)}) {
    const QImage marker = artwork::SelectionMarker(size.width(), size.height()).toImage();
    ASSERT_EQ(marker.size(), size);
    EXPECT_GE(qAlpha(marker.pixel(0, size.height() / 2)), 160)
        << size.width() << "x" << size.height();
    if (size.width() > 8 && size.height() > 8) {
      EXPECT_LE(qAlpha(marker.pixel(size.width() / 2, size.height() / 2)), 96)
          << "the key's number must show through";
    }
  }
}

TEST(SelectionMarker, EmptySizeGivesNoPixmap) {
  EXPECT_TRUE(artwork::SelectionMarker(0, 20).isNull());
  EXPECT_TRUE(artwork::SelectionMarker(20, 0).isNull());
  EXPECT_TRUE(artwork::SelectionMarker(-3, -3).isNull());
}

// The emblem is the desktop icon in every installed size: square, see-through at the corners,
// with the lit key in the middle still showing at 16 pixels.
TEST(AppEmblem, EverySizeIsSquareWithClearCornersAndTheLitKeyInTheMiddle) {
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QImage emblem = artwork::AppEmblem(size);
    ASSERT_EQ(emblem.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(emblem.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(emblem.pixel(size - 1, size - 1)), 0);
    const QRgb middle = emblem.pixel(size / 2, size * 56 / 100);
    EXPECT_EQ(qAlpha(middle), 255);
    EXPECT_TRUE(Near(middle, palette::kSelection, 40)) << std::hex << middle;
  }
  EXPECT_TRUE(artwork::AppEmblem(0).isNull());
}

double Luminance(QRgb pixel) {
  return 0.2126 * qRed(pixel) + 0.7152 * qGreen(pixel) + 0.0722 * qBlue(pixel);
}

// A project file's icon in every installed size: a light sheet, see-through beside it and at its
// turned-down corner, carrying the emblem's lit key in its lower half.
TEST(ProjectDocumentIcon, EverySizeIsASheetWithACornerTurnedDownCarryingTheLitKey) {
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QImage icon = artwork::ProjectDocumentIcon(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(icon.pixel(0, size / 2)), 0) << "left of the sheet";
    EXPECT_EQ(qAlpha(icon.pixel(size - 1, 0)), 0) << "the turned-down corner";
    const QRgb sheet = icon.pixel(size * 35 / 100, size * 20 / 100);
    EXPECT_EQ(qAlpha(sheet), 255);
    EXPECT_GE(Luminance(sheet), 230) << std::hex << sheet;
    bool litKeyBelow = false;
    for (int y = size / 2; y < size; ++y)
      for (int x = 0; x < size; ++x)
        litKeyBelow = litKeyBelow || Near(icon.pixel(x, y), palette::kSelection, 40);
    EXPECT_TRUE(litKeyBelow);
    bool litKeyAbove = false;
    for (int y = 0; y < size / 3; ++y)
      for (int x = 0; x < size; ++x)
        litKeyAbove = litKeyAbove || Near(icon.pixel(x, y), palette::kSelection, 40);
    EXPECT_FALSE(litKeyAbove) << "the top of the sheet stays plain";
  }
  EXPECT_TRUE(artwork::ProjectDocumentIcon(0).isNull());
}

// Black message text is centred over the middle of the cover: the band must be light and calm,
// while the parts above and below carry the artwork.
TEST(CoverPicture, MiddleBandIsLightAndPlainAroundIt) {
  for (const QSize size : {QSize(678, 553), QSize(1024, 700), QSize(500, 553)}) {
    const QImage cover = artwork::CoverPicture(size).toImage();
    ASSERT_EQ(cover.size(), size);
    const int middle = size.height() / 2;
    double darkest = 255;
    double lightest = 0;
    for (int y = middle - 24; y <= middle + 24; ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const QRgb pixel = cover.pixel(x, y);
        ASSERT_EQ(qAlpha(pixel), 255);
        darkest = std::min(darkest, Luminance(pixel));
        lightest = std::max(lightest, Luminance(pixel));
      }
    }
    EXPECT_GE(darkest, 200) << size.width() << "x" << size.height();
    EXPECT_LE(lightest - darkest, 30) << size.width() << "x" << size.height();

    auto darkPixelsIn = [&](int top, int bottom) {
      int count = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = 0; x < size.width(); ++x) count += Luminance(cover.pixel(x, y)) < 120;
      return count;
    };
    EXPECT_GT(darkPixelsIn(0, middle - 60), 500) << "no title above the band";
    EXPECT_GT(darkPixelsIn(middle + 60, size.height()), 500) << "no keypad below the band";
  }
}

TEST(CoverPicture, EmptySizeGivesNoPixmap) {
  EXPECT_TRUE(artwork::CoverPicture(QSize(0, 553)).isNull());
  EXPECT_TRUE(artwork::CoverPicture(QSize()).isNull());
}

}  // namespace
