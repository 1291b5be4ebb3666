// The window's controls made at their places with their object names.
#include "app/window/ControlMaking.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/ObjectNames.h"

namespace names = app::object_names;

namespace app::controls {

// Only a point is given: adjustSize sizes the label to its text after it is placed. The parent
// owns the new widget through Qt's parent-child ownership.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(x, y);
  label->adjustSize();
  return label;
}

// The name comes from names::Numbered with the edit prefix, so the number must match the cell maps
// in ControlNames.h. The margins are zeroed so text is not inset inside cells as narrow as
// kHexCellWidth.
QLineEdit* MakeEditNumber(QWidget* parent, int number, QRect geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(names::Numbered(names::kEditPrefix, number));
  edit->setGeometry(geometry);
  edit->setTextMargins(0, 0, 0, 0);
  return edit;
}

// The drop-down shows at most 12 items before it scrolls.
QComboBox* MakeList(QWidget* parent, int number, QRect geometry) {
  auto* list = new QComboBox(parent);
  list->setObjectName(names::Numbered(names::kComboBoxPrefix, number));
  list->setGeometry(geometry);
  list->setMaxVisibleItems(12);
  return list;
}

// The parent owns the box; the caller gives its full geometry.
QCheckBox* MakeCheckBox(QWidget* parent, int number, const QString& text, QRect geometry) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(names::Numbered(names::kCheckBoxPrefix, number));
  box->setGeometry(geometry);
  return box;
}

// The parent owns the button; its name follows the same numbered scheme as the other controls.
QPushButton* MakeButton(QWidget* parent, int number, const QString& text, QRect geometry) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(names::Numbered(names::kButtonPrefix, number));
  button->setGeometry(geometry);
  return button;
}

}  // namespace app::controls
