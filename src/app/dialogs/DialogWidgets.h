// The controls the small dialogs are built of, each made with its object name and place.
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace app {

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QPoint where);
QPushButton* MakeButton(QWidget* parent, const QString& name, const QString& text, QRect where);
QLineEdit* MakeEdit(QWidget* parent, const QString& name, const QString& text, QRect where);
// A box that shows and takes no typing.
QLineEdit* MakeReadOnlyEdit(QWidget* parent, const QString& name, QRect where);

}  // namespace app
