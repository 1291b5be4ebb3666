// IsMousePress: what counts as pressing a control with the mouse in the window.
#pragma once

#include <QEvent>

namespace app {

// A double click arrives in place of the second press.
inline bool IsMousePress(const QEvent* event) {
  return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
}

}  // namespace app
