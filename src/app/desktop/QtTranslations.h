// Qt's own texts (standard buttons, file dialogs) in traditional Chinese, like the rest of the UI.
#pragma once

class QCoreApplication;

namespace app {

// Installs Qt's zh_TW translations from Qt's translations folder. When they are missing, Qt's
// texts stay English and one line on stderr names the package that brings them.
bool InstallQtTranslations(QCoreApplication& application);

}  // namespace app
