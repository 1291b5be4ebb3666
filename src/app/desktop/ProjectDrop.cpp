// Picks the project file that a drop opens, or says why there is none.
#include "app/desktop/ProjectDrop.h"

#include <QFileInfo>
#include <QMimeData>

#include "app/desktop/FileNames.h"
#include "app/texts/MessageTexts.h"

namespace app {

namespace {

// The path's own bytes: QUrl::toLocalFile would turn bytes that are not UTF-8 into U+FFFD.
QString LocalFileOf(const QUrl& url) {
  return FileNameFromBytes(
      QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QString ProblemWith(const QUrl& url) {
  if (!url.isLocalFile()) return text::kDropNotLocal.arg(url.toDisplayString());
  const QString path = url.toLocalFile();
  if (QFileInfo(path).isDir()) return text::kDropFolder.arg(path);
  return text::kDropNotAProject.arg(path);
}

bool IsProjectFile(const QUrl& url) {
  if (!url.isLocalFile()) return false;
  const QFileInfo info(url.toLocalFile());
  return info.suffix().compare(QStringLiteral("qfe"), Qt::CaseInsensitive) == 0 && !info.isDir();
}

}  // namespace

bool OffersFiles(const QMimeData& data) {
  return data.hasUrls();
}

DroppedProject ChooseDroppedProject(const QList<QUrl>& urls) {
  for (const QUrl& url : urls) {
    if (IsProjectFile(url)) return {.file = LocalFileOf(url), .problem = {}};
  }
  if (urls.isEmpty()) return {.file = {}, .problem = text::kDropNotAProject.arg(QString())};
  return {.file = {}, .problem = ProblemWith(urls.first())};
}

}  // namespace app
