// The virtual-key code of a pressed key.
#include "app/window/VirtualKeys.h"

#include <QKeyEvent>

namespace app {

// Only the key code is read, so modifiers and typed text never change the result; any key outside
// the listed set gives an empty result.
std::optional<std::uint8_t> VirtualKeyCode(const QKeyEvent& event) {
  const int key = event.key();
  // F1..F12 are consecutive in Qt's key enumeration, so the offset from F1 is added to 112: F5 is
  // four past F1 and gives 116.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
    return static_cast<std::uint8_t>(112 + (key - Qt::Key_F1));
  }
  switch (key) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Return:
    // Return on the main block and Enter on the keypad both give 13, so a caller cannot tell the
    // two apart.
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    case Qt::Key_ScrollLock:
      return 145;
    default:
      return std::nullopt;
  }
}

}  // namespace app
