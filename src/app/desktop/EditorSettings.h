// What the editor remembers between runs: the last port, the last folder of the file dialogs and
// the recent projects. A settings file that cannot be read is ignored with a note, never fatal.
// The file is outside input like any other: only a regular file of a sane size is read, and it
// is written through the same replacing save as projects, which never replaces a device, a named
// pipe or a folder. Each change is merged into what the file holds at that moment, under a lock,
// so editors running side by side keep each other's choices.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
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
  // Told once, with the reason, when a change could not be written.
  void OnWriteFailure(std::function<void(const QString&)> tell) { tellWriteFailure_ = tell; }

  QString LastPort() const;
  void SetLastPort(const QString& devicePath);
  QString LastFolder() const;
  void SetLastFolder(const QString& folder);
  QStringList RecentFiles() const;
  void SetRecentFiles(const QStringList& files);
  // `path` to the front of the list the file holds now, with this editor's own entries kept.
  void AddRecentFile(const QString& path);

 private:
  QString Text(const QString& key) const;
  void Store(const QString& key, const QVariant& value);
  // Reads the file afresh, lets `change` edit it and writes it back, all under the lock.
  void Update(const std::function<void(QSettings&)>& change);
  // A private copy of `bytes` for Qt's INI reader; a new name each time, so no cached parse of
  // an earlier copy is ever taken for it.
  std::unique_ptr<QSettings> ParseCopy(const QByteArray& bytes);
  void WriteFailed(const QString& reason);

  QString file_;
  QTemporaryDir scratch_;
  int copies_ = 0;
  std::unique_ptr<QSettings> settings_;
  QString note_;
  std::function<void(const QString&)> tellWriteFailure_;
  bool writeFailureTold_ = false;
};

}  // namespace app
