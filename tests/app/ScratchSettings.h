// Settings the window may remember into, in a folder of their own that goes with the test, so no
// test reads what another (or the user) left behind.
#pragma once

#include <QTemporaryDir>

#include "app/desktop/EditorSettings.h"

namespace test {

class ScratchSettings {
 public:
  app::EditorSettings& Settings() { return settings_; }
  QString File() const { return folder_.filePath(QStringLiteral("qf40-editor.conf")); }

 private:
  QTemporaryDir folder_;
  app::EditorSettings settings_{File()};
};

}  // namespace test
