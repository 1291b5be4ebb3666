// Makers of the small dialogs' labels, buttons and boxes.
#include "app/dialogs/DialogWidgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace app {

// Each maker creates its control as a child of `parent`, which then owns and deletes it. A label
// is only moved; its size is not set here.
QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QPoint where) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->move(where);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, QRect where) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setGeometry(where);
  return button;
}

QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QString& text, QRect where) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setGeometry(where);
  return edit;
}

// Builds on MakeEdit with empty text, then makes the box read-only.
QLineEdit* MakeReadOnlyEdit(QWidget* parent, const QString& name, QRect where) {
  QLineEdit* edit = MakeEdit(parent, name, QString(), where);
  edit->setReadOnly(true);
  return edit;
}

}  // namespace app
