// The Qt object names of the window's controls, menus and dialogs, each with what it is: tests and
// outside automation find controls by these names, so they never change.
#pragma once

#include <QLatin1StringView>

namespace app::object_names {

// ---- The editor window: client area, menus and items (kept by the window's parts) ----

// ---- end of the editor window's names ----
//
// The dialogs' own controls follow. They are kept apart from the window's names so that a change
// to one group never touches the other.
//
// ---- The dialogs ----

// ---- end of the dialogs' names ----

}  // namespace app::object_names
