/*
 * Keeps the editor's remembered choices in an INI file through QSettings. Every setter writes to
 * disk at once. The constructor checks the read status once. A format error copies the damaged
 * file aside and starts empty. An access error just starts empty. Either one sets the note. A key
 * that was never stored reads back as an empty string or an empty list.
 */
#include "app/EditorSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace app {

namespace {

const QString kLastPort = QStringLiteral("port/lastDevice");
const QString kLastFolder = QStringLiteral("files/lastFolder");
const QString kRecentFiles = QStringLiteral("files/recent");

}  // namespace

EditorSettings::EditorSettings(const QString& file)
    : settings_(std::make_unique<QSettings>(file, QSettings::IniFormat)) {
  switch (settings_->status()) {
    case QSettings::NoError:
      break;
    case QSettings::FormatError:
      // What was half read may be wrong: start afresh, and keep the damaged file for a look.
      QFile::remove(file + QStringLiteral(".bad"));
      // Any older .bad copy is removed first because QFile::copy does not overwrite an existing
      // file.
      QFile::copy(file, file + QStringLiteral(".bad"));
      settings_->clear();
      note_ = QStringLiteral("設定檔 %1 已損壞，已略過（副本存為 %1.bad）").arg(file);
      break;
    case QSettings::AccessError:
      settings_->clear();
      note_ = QStringLiteral("無法讀取設定檔 %1，已略過").arg(file);
      break;
  }
}

EditorSettings::~EditorSettings() = default;

QString EditorSettings::DefaultFile() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("qf40-editor/qf40-editor.conf"));
}

QString EditorSettings::Text(const QString& key) const {
  return settings_->value(key).toString();
}

void EditorSettings::Store(const QString& key, const QVariant& value) {
  settings_->setValue(key, value);
  settings_->sync();  // a crash later must not lose the choice
}

QString EditorSettings::LastPort() const {
  return Text(kLastPort);
}

void EditorSettings::SetLastPort(const QString& devicePath) {
  Store(kLastPort, devicePath);
}

QString EditorSettings::LastFolder() const {
  return Text(kLastFolder);
}

void EditorSettings::SetLastFolder(const QString& folder) {
  Store(kLastFolder, folder);
}

QStringList EditorSettings::RecentFiles() const {
  // Read as a string list and not through Text, which only returns a single string.
  return settings_->value(kRecentFiles).toStringList();
}

void EditorSettings::SetRecentFiles(const QStringList& files) {
  Store(kRecentFiles, files);
}

}  // namespace app
