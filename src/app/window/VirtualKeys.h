// The virtual-key code of a pressed key, for the keys whose names the data cells show.
#pragma once

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace app {

// Codes of Backspace, Enter, Shift, Ctrl, Alt, Pause, Caps Lock, Esc, Space, the page and arrow
// keys, Home, End, Insert, Delete, F1..F12 and Scroll Lock; empty for every other key.
std::optional<std::uint8_t> VirtualKeyCode(const QKeyEvent& event);

}  // namespace app
