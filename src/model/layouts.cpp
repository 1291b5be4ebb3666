/*
 * Holds the 14 panel layouts and derives per-key boxes, hit tests and selection-marker places from
 * them. It also reads the panel header in slot 63 to tell whether a layout was applied, and which
 * one. PositionsOf expands a layout's r, x0, dx, y0 and dy into coordinates. HitTest shifts those
 * by the picture origin from PictureOf, and SelectionMarkerPlace shifts them by kKeypadOrigin.
 * RecognizeLayout counts the key-map groups that are not all 0xFF and picks a layout from that
 * count and the model byte.
 */
#include "model/layouts.h"

#include <algorithm>

namespace qf40 {

namespace {

using enum PanelModel;

// The index here is the layout number used by Layout() and kRecognition: 0..5 are M305 layouts and
// 6..13 are M705 layouts.
constexpr std::array<LayoutInfo, kLayoutCount> kLayouts = {{
    // model, caption, columns, rows, keys, R, X0, DX, Y0, DY, width, height
    {M305, "1 x 2 按鍵", 1, 2, 2, 3, 3, 51, 3, 73, 98, 60},
    {M305, "1 x 3 按鍵", 1, 3, 3, 3, 3, 51, 3, 49, 98, 35},
    {M305, "2 x 3 按鍵", 2, 3, 6, 3, 5, 51, 11, 43, 42, 32},
    {M305, "2 x 4 按鍵", 2, 4, 8, 4, 5, 51, 8, 33, 42, 27},
    {M305, "3 x 3 按鍵", 3, 3, 9, 3, 0, 34, 11, 44, 34, 32},
    {M305, "3 x 4 按鍵", 3, 4, 12, 4, 0, 35, 0, 35, 35, 35},
    {M705, "1 x 1 按鍵", 1, 1, 1, 3, 14, 51, 23, 43, 85, 88},
    {M705, "1 x 2 按鍵", 1, 2, 2, 2, 4, 51, 13, 60, 105, 48},
    {M705, "1 x 3 按鍵", 1, 3, 3, 3, 2, 50, 11, 41, 109, 30},
    {M705, "2 x 2 按鍵", 2, 2, 4, 2, 4, 59, 13, 60, 46, 48},
    {M705, "2 x 3 按鍵", 2, 3, 6, 3, 2, 59, 11, 41, 50, 30},
    {M705, "2 x 4 按鍵", 2, 4, 8, 4, 3, 57, 12, 30, 50, 20},
    {M705, "3 x 3 按鍵", 3, 3, 9, 3, 2, 39, 11, 41, 31, 30},
    {M705, "3 x 4 按鍵", 3, 4, 12, 4, 3, 38, 12, 30, 32, 20},
}};

// Layout for a counted number of key-map groups, by model byte 0 and 1.
struct Recognition {
  int groups;
  int forM305;
  int forM705;
};
// The numbers are indexes into kLayouts. For example, 2 groups give 0 for M305 and 7 for M705. The
// counts 1 and 4 exist only on M705, so both columns match. Counts of 0, 5, 7, 10 and 11 have no
// entry.
constexpr std::array<Recognition, 8> kRecognition = {{
    {1, 6, 6},
    {2, 0, 7},
    {3, 1, 8},
    {4, 9, 9},
    {6, 2, 10},
    {8, 3, 11},
    {9, 4, 12},
    {12, 5, 13},
}};

constexpr Point kMarkerOutOfView = {1503, 1078};
constexpr Point kKeypadOrigin = {502, 77};  // key boxes in window coordinates

}  // namespace

const std::array<LayoutInfo, kLayoutCount>& Layouts() {
  return kLayouts;
}

const char* ModelName(PanelModel model) {
  return model == M305 ? "M305" : "M705";
}

PictureGeometry PictureOf(PanelModel model) {
  // The fields are left, top, width, height, originX and originY.
  if (model == M305) return {460, 0, 193, 289, 42, 77};
  return {450, 35, 219, 220, 52, 42};
}

KeyPositions PositionsOf(int layout) {
  const LayoutInfo& info = Layout(layout);
  KeyPositions positions;
  // All 12 slots are filled even past keyCount; HitTest and SelectionMarkerPlace ignore slots from
  // keyCount on.
  for (int i = 0; i < kMaxKeys; ++i) {
    // Keys run down columns first. In layout 2 (r 3, x0 5, dx 51, y0 11, dy 43), key 4 falls in
    // column 1, row 1, at (56, 54).
    positions.x[i] = info.x0 + info.dx * (i / info.r);
    positions.y[i] = info.y0 + info.dy * (i % info.r);
  }
  positions.keyWidth = info.keyWidth;
  positions.keyHeight = info.keyHeight;
  positions.keyCount = info.keyCount;
  return positions;
}

std::optional<int> HitTest(const KeyPositions& positions, PanelModel model, int mx, int my) {
  const PictureGeometry picture = PictureOf(model);
  for (int i = 0; i < positions.keyCount && i < kMaxKeys; ++i) {
    const int a = positions.x[i] + picture.originX;
    const int b = positions.y[i] + picture.originY;
    // Edges are included, so a box is keyWidth + 1 pixels wide.
    if (a <= mx && b <= my && mx <= a + positions.keyWidth && my <= b + positions.keyHeight) {
      return i;
    }
  }
  return std::nullopt;
}

Point SelectionMarkerPlace(const KeyPositions& positions, int currentKey) {
  if (currentKey < 0 || currentKey >= kMaxKeys || currentKey >= positions.keyCount) {
    return kMarkerOutOfView;
  }
  return {kKeypadOrigin.x + 1 + positions.x[currentKey],
          kKeypadOrigin.y + 1 + positions.y[currentKey]};
}

int CountKeyMapGroups(ConstRecordView header) {
  int groups = 0;
  for (int g = 0; g < header::kKeyMapGroups; ++g) {
    const std::size_t first = header::kKeyMap + 4 * static_cast<std::size_t>(g);
    for (std::size_t b = first; b < first + 4; ++b) {
      // Only an all-0xFF group is skipped, so an all-zero group still counts. A zeroed header
      // gives 12 groups, which is why Load asks HasLayout first.
      if (header[b] != 0xFF) {
        ++groups;
        break;
      }
    }
  }
  return groups;
}

std::optional<int> RecognizeLayout(ConstRecordView header) {
  const int groups = CountKeyMapGroups(header);
  const std::uint8_t modelByte = header[header::kModelByte];
  for (const auto& entry : kRecognition) {
    if (entry.groups != groups) continue;
    if (entry.forM305 == entry.forM705) return entry.forM305;  // the model byte does not matter
    if (modelByte == 0) return entry.forM305;
    if (modelByte == 1) return entry.forM705;
    // Counts are unique, so the first match decides; a model byte other than 0 or 1 gives no
    // layout.
    return std::nullopt;
  }
  return std::nullopt;
}

bool HeaderHasKeyMap(ConstRecordView header) {
  for (int g = 0; g < header::kKeyMapGroups; ++g) {
    const auto group = header.subspan(header::kKeyMap + 4 * static_cast<std::size_t>(g), 4);
    const bool blank = std::ranges::all_of(group, [](std::uint8_t b) { return b == 0xFF; }) ||
                       std::ranges::all_of(group, [](std::uint8_t b) { return b == 0; });
    if (!blank) return true;
  }
  return false;
}

std::vector<int> KeysInUseOutside(const KeyTable& table, int layout) {
  std::vector<int> outside;
  // Example: layout 0 has 2 keys, so slots 2..11 are checked.
  for (int slot = Layout(layout).keyCount; slot < kMaxKeys; ++slot) {
    if (table.at(slot, field::kInUse) != 0) outside.push_back(slot);
  }
  return outside;
}

}  // namespace qf40
