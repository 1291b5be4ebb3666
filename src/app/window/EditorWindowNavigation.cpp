// Keyboard paths through the window: Ctrl+PageDown and Ctrl+PageUp walk to the next and
// previous key.
#include <QAction>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/dialogs/Dialogs.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"

namespace app {

void EditorWindow::InstallKeyboardPaths() {
  actions_->BuildKeyWalkItems();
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

}  // namespace app
