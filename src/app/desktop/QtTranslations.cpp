// Loads Qt's own traditional Chinese texts.
#include "app/desktop/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdio>

namespace app {

bool InstallQtTranslations(QCoreApplication& application) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The translator is parented to the application, so once installed it lives as long as the
  // application does.
  auto* translator = new QTranslator(&application);
  if (!translator->load(QStringLiteral("qtbase_zh_TW"), folder)) {
    // A translator that failed to load is never installed. It is deleted here, and the function
    // reports false.
    delete translator;
    std::fprintf(stderr,
                 "qf40-editor: Qt's traditional Chinese texts (qtbase_zh_TW.qm) are not in %s; "
                 "standard buttons stay English. Install the package qt6-translations-l10n.\n",
                 qPrintable(folder));
    return false;
  }
  // On success the result is whatever installTranslator reports.
  return QCoreApplication::installTranslator(translator);
}

}  // namespace app
