// What the editor remembers between runs: the last port, the last folder of the file dialogs and
// the recent projects. A settings file that cannot be read is ignored with a note, never fatal.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace app {

class EditorSettings {
 public:
  // The settings in `file` (an INI file); DefaultFile() for the user's config folder.
  explicit EditorSettings(const QString& file);
  ~EditorSettings();
  EditorSettings(const EditorSettings&) = delete;
  EditorSettings& operator=(const EditorSettings&) = delete;

  // ~/.config/qf40-editor/qf40-editor.conf, or where XDG_CONFIG_HOME says.
  static QString DefaultFile();

  // Why the file was ignored, for the status line; empty when it was read or did not exist.
  const QString& Note() const { return note_; }

  QString LastPort() const;
  void SetLastPort(const QString& devicePath);
  QString LastFolder() const;
  void SetLastFolder(const QString& folder);
  QStringList RecentFiles() const;
  void SetRecentFiles(const QStringList& files);

 private:
  QString Text(const QString& key) const;
  void Store(const QString& key, const QVariant& value);

  std::unique_ptr<QSettings> settings_;
  QString note_;
};

}  // namespace app
