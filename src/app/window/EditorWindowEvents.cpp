// Routes the mouse and key events of the cells, option boxes and the clear button to their
// handlers.
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "app/ObjectNames.h"
#include "app/dialogs/AccountDialog.h"
#include "app/window/EditorWindow.h"
#include "app/window/ProjectCommands.h"
#include "app/window/PortCommands.h"
#include "app/window/MousePress.h"

namespace names = app::object_names;

namespace app {

void EditorWindow::InstallHandlers() {
  for (QLineEdit* cell : client_->findChildren<QLineEdit*>()) cell->installEventFilter(this);
  for (QCheckBox* box : client_->findChildren<QCheckBox*>()) box->installEventFilter(this);
  clearButton_->installEventFilter(this);

  connect(storeButton_, &QPushButton::clicked, this, &EditorWindow::StoreKey);
  connect(clearButton_, &QPushButton::clicked, this, &EditorWindow::ClearKeyAsked);
  for (int number : {8, 5, 6, 7}) {
    auto* list = client_->findChild<QComboBox*>(names::Numbered(names::kComboBoxPrefix, number));
    connect(list, &QComboBox::currentIndexChanged, this, &EditorWindow::TransmissionListsChanged);
  }
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  // A file dropped on a cell opens it instead of typing its path into the cell.
  if (project_->FileDropEvent(event)) return true;
  if (auto* cell = qobject_cast<QLineEdit*>(watched)) {
    // Undo and redo in a cell take back changes to the table, not the cell's own typing.
    if (event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
          (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier)) {
        event->ignore();
        return true;
      }
    }
    if (KeyMenuFromKeyboard(cell, event)) return true;
    if (const auto slot = std::ranges::find(nameCells_, cell); slot != nameCells_.end()) {
      return NameCellEvent(cell, event);
    }
    if (const auto dataCell = std::ranges::find(dataCells_, cell); dataCell != dataCells_.end()) {
      return DataCellEvent(static_cast<int>(dataCell - dataCells_.begin()), event);
    }
    return false;
  }
  if (auto* box = qobject_cast<QCheckBox*>(watched)) {
    if (event->type() == QEvent::MouseButtonRelease) OptionBoxReleased(box);
    return false;
  }
  if (watched == clearButton_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const auto held = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (key->key() == Qt::Key_W && held == (Qt::ControlModifier | Qt::AltModifier) &&
        accountDialog_ != nullptr) {
      accountDialog_->ShowModal();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

bool EditorWindow::NameCellEvent(QLineEdit* cell, QEvent* event) {
  if (IsMousePress(event)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    SelectKey(cell, mouse->button(), mouse->modifiers(), at.x(), at.y());
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      FinishRename(cell);
      return true;
    }
  }
  return false;
}

bool EditorWindow::DataCellEvent(int cell, QEvent* event) {
  if (!qf40::IsHexCell(cell)) return false;
  if (IsMousePress(event)) {
    DataCellPressed(cell);
    return false;
  }
  if (event->type() == QEvent::ContextMenu) {
    ShowHexCellMenu(cell, static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Paste) && PasteHexCells(cell)) return true;
    return DataCellKey(cell, key);
  }
  return false;
}

}  // namespace app
