// The panel oracle (layout table, header records) for the window tests, and where a key lies in
// the window's keypad picture.
#pragma once

#include <QColor>
#include <QRect>

#include "app/EditorFixture.h"
#include "support/panel_oracle.h"

namespace test {

using qf40::test_support::HeaderOf;
using qf40::test_support::KeyX;
using qf40::test_support::KeyY;
using qf40::test_support::kLayoutRows;
using qf40::test_support::LayoutRow;
using qf40::test_support::PreparedRecord;
using qf40::test_support::PutText;

// The name cells' colour for a key the layout has.
inline const QColor kSkyBlue(166, 202, 240);

// The key box of key `key` in the picture's own coordinates.
inline QRect KeyBoxInPicture(int layout, int key) {
  const LayoutRow& row = kLayoutRows[static_cast<std::size_t>(layout)];
  const int ox = row.m705 ? 52 : 42;
  const int oy = row.m705 ? 42 : 77;
  return QRect(KeyX(layout, key) + ox, KeyY(layout, key) + oy, row.width + 1, row.height + 1);
}

}  // namespace test
