// The window's controls made at their places with their object names and the shared sizes.
#pragma once

#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace app::controls {

inline constexpr int kCellHeight = 21;
inline constexpr int kHexCellWidth = 29;
inline constexpr int kButtonHeight = 25;
// Below the 553-pixel client area: the strip the shipped window does not show.
inline constexpr int kHiddenStripTop = 568;

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y);
// "Edit<number>".
QLineEdit* MakeEditNumber(QWidget* parent, int number, QRect geometry);
// "ComboBox<number>".
QComboBox* MakeList(QWidget* parent, int number, QRect geometry);
// "CheckBox<number>".
QCheckBox* MakeCheckBox(QWidget* parent, int number, const QString& text, QRect geometry);
// "Button<number>".
QPushButton* MakeButton(QWidget* parent, int number, const QString& text, QRect geometry);

inline QRect HexCellRect(int x, int y) {
  return QRect(x, y, kHexCellWidth, kCellHeight);
}

}  // namespace app::controls
