// Reads and writes what the editor remembers between runs.
#include "app/desktop/EditorSettings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <optional>
#include <span>
#include <string>

#include "app/desktop/FileNames.h"
#include "app/desktop/RecentFiles.h"
#include "model/bounded_read.h"
#include "model/file_replace.h"

namespace app {

namespace {

const QString kLastPort = QStringLiteral("port/lastDevice");
const QString kLastFolder = QStringLiteral("files/lastFolder");
const QString kRecentFiles = QStringLiteral("files/recent");

// Eight paths of a few kilobytes each, a port and a folder: far below this.
constexpr std::size_t kSettingsSizeLimit = 256 * 1024;

std::string Local(const QString& path) {
  return FileNameBytes(path).toStdString();
}

// Held while a change is read, merged and written. The folder is locked rather than the file,
// since each write renames a new file into place.
class FolderLock {
 public:
  explicit FolderLock(const QString& folder)
      : fd_(::open(Local(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

QByteArray ToBytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

void CopyAll(const QSettings& from, QSettings& to) {
  for (const QString& key : from.allKeys()) to.setValue(key, from.value(key));
}

}  // namespace

EditorSettings::EditorSettings(const QString& file) : file_(file) {
  const qf40::BoundedRead read = qf40::ReadBoundedRegularFile(Local(file), kSettingsSizeLimit);
  settings_ = ParseCopy(read.problem == qf40::BoundedReadProblem::None ? ToBytes(read.bytes)
                                                                       : QByteArray());
  switch (read.problem) {
    case qf40::BoundedReadProblem::None:
    case qf40::BoundedReadProblem::Missing:
      break;
    case qf40::BoundedReadProblem::NotRegularFile:
      note_ = QStringLiteral("設定檔 %1 不是一般檔案，已略過，使用預設設定").arg(file);
      return;
    case qf40::BoundedReadProblem::TooLarge:
      note_ = QStringLiteral("設定檔 %1 過大，已略過，使用預設設定").arg(file);
      return;
    case qf40::BoundedReadProblem::Unreadable:
      note_ = QStringLiteral("無法讀取設定檔 %1，已略過").arg(file);
      return;
  }
  if (settings_->status() == QSettings::FormatError) {
    // What was half read may be wrong: start afresh, and keep the damaged file for a look.
    const QByteArray damaged = ToBytes(read.bytes);
    (void)qf40::SaveFileReplacing(
        Local(file + QStringLiteral(".bad")),
        std::span(reinterpret_cast<const std::uint8_t*>(damaged.constData()),
                  static_cast<std::size_t>(damaged.size())));
    settings_ = ParseCopy({});
    note_ = QStringLiteral("設定檔 %1 已損壞，已略過（副本存為 %1.bad）").arg(file);
  }
}

EditorSettings::~EditorSettings() = default;

QString EditorSettings::DefaultFile() {
  return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
      .filePath(QStringLiteral("qf40-editor/qf40-editor.conf"));
}

std::unique_ptr<QSettings> EditorSettings::ParseCopy(const QByteArray& bytes) {
  const QString copy = scratch_.filePath(QStringLiteral("copy-%1.conf").arg(++copies_));
  QFile file(copy);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  file.close();
  return std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

void EditorSettings::Update(const std::function<void(QSettings&)>& change) {
  const QString folder = QFileInfo(file_).absolutePath();
  QDir().mkpath(folder);
  const FolderLock lock(folder);

  // The file as it is now. One that was refused is not replaced either: it may be something
  // else than settings, and what it holds is not ours to drop.
  const qf40::BoundedRead read = qf40::ReadBoundedRegularFile(Local(file_), kSettingsSizeLimit);
  std::unique_ptr<QSettings> next;
  if (read.problem == qf40::BoundedReadProblem::None) next = ParseCopy(ToBytes(read.bytes));
  if (!next || next->status() != QSettings::NoError) {
    next = ParseCopy({});
    if (read.problem != qf40::BoundedReadProblem::Missing) CopyAll(*settings_, *next);
  }
  change(*next);
  next->sync();
  const QString copy = next->fileName();
  QFile written(copy);
  const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
  written.close();
  // The choice holds for this run even when it cannot be kept for the next. The copy stays while
  // its QSettings lives: Qt reads it again at each sync.
  const QString previous = settings_->fileName();
  settings_ = std::move(next);
  QFile::remove(previous);

  std::optional<std::string> failure;
  switch (read.problem) {
    case qf40::BoundedReadProblem::None:
    case qf40::BoundedReadProblem::Missing:
      failure = qf40::SaveFileReplacing(
          Local(file_), std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size())));
      break;
    case qf40::BoundedReadProblem::NotRegularFile:
      failure = "不是一般檔案";
      break;
    case qf40::BoundedReadProblem::TooLarge:
      failure = "檔案過大";
      break;
    case qf40::BoundedReadProblem::Unreadable:
      failure = read.reason;
      break;
  }
  if (failure) WriteFailed(QString::fromStdString(*failure));
}

void EditorSettings::WriteFailed(const QString& reason) {
  // Once told, not again; before anyone listens, not counted.
  if (writeFailureTold_ || !tellWriteFailure_) return;
  writeFailureTold_ = true;
  tellWriteFailure_(
      QStringLiteral("無法寫入設定檔 %1，設定不會保留到下次（%2）").arg(file_, reason));
}

QString EditorSettings::Text(const QString& key) const {
  return settings_->value(key).toString();
}

void EditorSettings::Store(const QString& key, const QVariant& value) {
  Update([&](QSettings& settings) { settings.setValue(key, value); });
}

QString EditorSettings::LastPort() const {
  return Text(kLastPort);
}

void EditorSettings::SetLastPort(const QString& devicePath) {
  Store(kLastPort, devicePath);
}

QString EditorSettings::LastFolder() const {
  return FileNameFromSettings(Text(kLastFolder));
}

void EditorSettings::SetLastFolder(const QString& folder) {
  Store(kLastFolder, FileNameForSettings(folder));
}

namespace {

QStringList FileNamesIn(const QSettings& settings) {
  QStringList files;
  for (const QString& text : settings.value(kRecentFiles).toStringList()) {
    files.append(FileNameFromSettings(text));
  }
  return files;
}

void StoreFileNames(QSettings& settings, const QStringList& files) {
  QStringList texts;
  for (const QString& file : files) texts.append(FileNameForSettings(file));
  settings.setValue(kRecentFiles, texts);
}

}  // namespace

QStringList EditorSettings::RecentFiles() const {
  return FileNamesIn(*settings_);
}

void EditorSettings::SetRecentFiles(const QStringList& files) {
  Update([&](QSettings& settings) { StoreFileNames(settings, files); });
}

void EditorSettings::AddRecentFile(const QString& path) {
  const QStringList own = RecentFiles();
  Update([&](QSettings& settings) {
    QStringList merged = FileNamesIn(settings);
    for (const QString& file : own) {
      if (!merged.contains(file)) merged.append(file);
    }
    StoreFileNames(settings, WithRecentFile(merged, path));
  });
}

}  // namespace app
