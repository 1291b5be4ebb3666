// The 14 panel layouts, their key positions, the keypad-picture hit test and layout recognition.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "model/key_record.h"

namespace qf40 {

enum class PanelModel { M305, M705 };
inline constexpr int kLayoutCount = 14;
inline constexpr int kMaxKeys = 12;

struct LayoutInfo {
  PanelModel model;
  const char* caption;  // UTF-8 menu caption, "1 x 2 按鍵"
  int columns, rows, keyCount;
  // KeyPositions: X[i] = x0 + dx * (i / r), Y[i] = y0 + dy * (i % r)
  int r, x0, dx, y0, dy, keyWidth, keyHeight;
};

const std::array<LayoutInfo, kLayoutCount>& Layouts();
inline const LayoutInfo& Layout(int layout) {
  return Layouts().at(static_cast<std::size_t>(layout));
}
const char* ModelName(PanelModel model);  // "M305" / "M705"

// Where a model's keypad picture sits in the window and where its keypad origin lies in it.
struct PictureGeometry {
  int left, top, width, height;
  int originX, originY;  // key i's box starts at (X[i] + originX, Y[i] + originY) in the picture
};
PictureGeometry PictureOf(PanelModel model);

struct KeyPositions {
  std::array<int, kMaxKeys> x{};
  std::array<int, kMaxKeys> y{};
  int keyWidth = 0;
  int keyHeight = 0;
  int keyCount = 0;  // 0 until a layout is applied
};
KeyPositions PositionsOf(int layout);

// The first key (0-based) whose box, edges included, holds (mx, my) in picture coordinates.
std::optional<int> HitTest(const KeyPositions& positions, PanelModel model, int mx, int my);

// Top-left of the selection marker in window coordinates, or out of view (1503, 1078).
struct Point {
  int x, y;
};
Point SelectionMarkerPlace(const KeyPositions& positions, int currentKey);

// The layout a header's key map and model byte stand for, if any.
std::optional<int> RecognizeLayout(ConstRecordView header);
int CountKeyMapGroups(ConstRecordView header);
// A panel header of a layout says where its keys are: some key-map group is neither all 0xFF,
// as at start-up, nor all zero, as in a cleared project before its layout.
bool HeaderHasKeyMap(ConstRecordView header);

// The keypad keys in use (slots 0 to 11) that `layout` has no place for. A conversion keeps
// them in the table and the file; the panel just cannot reach them.
std::vector<int> KeysInUseOutside(const KeyTable& table, int layout);

}  // namespace qf40
