// What the dialogs that change the port's line settings use of the editor: a reopen of its port.
#pragma once

#include "model/line_settings.h"

namespace app {

// The port line-settings dialog and the test dialog: the editor's port, open again with other
// line settings, so that the window's port menu and status line stay true.
class PortReopener {
 public:
  // Closes the port in hand and opens the same device with `settings`; false when it did not
  // open (the user has been told why).
  virtual bool ReopenPort(const qf40::LineSettings& settings) = 0;

 protected:
  ~PortReopener() = default;
};

}  // namespace app
