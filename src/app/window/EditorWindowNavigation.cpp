// Keyboard paths through the window: the next and previous key, and where the port pop-up opens.
#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "app/dialogs/Dialogs.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorWindow.h"

namespace app {

void EditorWindow::InstallKeyboardPaths() {
  QMenu* edit = editMenu_;
  edit->addSeparator();
  QAction* next = edit->addAction(app::text::kNextKey, this, [this] { SelectNeighbourKey(1); });
  next->setObjectName(QStringLiteral("NextKeyItem"));
  next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
  QAction* previous =
      edit->addAction(app::text::kPreviousKey, this, [this] { SelectNeighbourKey(-1); });
  previous->setObjectName(QStringLiteral("PreviousKeyItem"));
  previous->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));

  settingsMenu_->installEventFilter(this);
}

// Wraps around at both ends, as tab pages do under the same keys: the keys of a panel are a
// short ring to walk, and holding the key never gets stuck at the last one.
void EditorWindow::SelectNeighbourKey(int step) {
  const int count = KeyCount();
  if (count <= 0) return;
  const int current = session_.CurrentKey();
  int next = 0;
  if (current < 0 || current >= count) {
    next = step > 0 ? 0 : count - 1;
  } else {
    next = (current + step + count) % count;
  }
  SelectSlot(next, Qt::LeftButton);
}

void EditorWindow::NoteMenuInput(const QEvent* event) {
  if (event->type() == QEvent::KeyPress) portMenuByKeyboard_ = true;
  if (event->type() == QEvent::MouseButtonRelease) portMenuByKeyboard_ = false;
}

// Chosen with the mouse, the pop-up opens at the pointer; chosen from the keyboard, the pointer
// may be anywhere, so it opens where the settings menu did.
QPoint EditorWindow::PortPopupPlace() const {
  if (!portMenuByKeyboard_) return QCursor::pos();
  const QMenuBar* bar = menuBar();
  return bar->mapToGlobal(bar->actionGeometry(settingsMenu_->menuAction()).bottomLeft());
}

}  // namespace app
