// The line that says why a project file was refused.
#include "app/texts/RefusalReason.h"

namespace app {

namespace {

// Returns a fixed line for each named open problem. ReadError adds the loader's reason text into
// %1. None and Other leave the switch and share the generic line at the end.
QString CannotOpenReason(const qf40::LoadedProject& loaded) {
  switch (loaded.openProblem) {
    case qf40::OpenProblem::Missing:
      return QStringLiteral("無法開啟：檔案不存在");
    case qf40::OpenProblem::NoPermission:
      return QStringLiteral("無法開啟：沒有讀取此檔案的權限");
    case qf40::OpenProblem::Directory:
      return QStringLiteral("無法開啟：這是資料夾，不是檔案");
    case qf40::OpenProblem::NotRegularFile:
      return QStringLiteral("無法開啟：這不是一般檔案");
    case qf40::OpenProblem::LinkLoop:
      return QStringLiteral("無法開啟：符號連結形成迴圈，指不到檔案");
    case qf40::OpenProblem::ReadError:
      return QStringLiteral("無法讀取檔案：%1").arg(QString::fromStdString(loaded.reason));
    // These two have no line of their own. They fall through to the generic line, which quotes
    // loaded.reason.
    case qf40::OpenProblem::None:
    case qf40::OpenProblem::Other:
      break;
  }
  // Also reached for an openProblem value outside the named enumerators.
  return QStringLiteral("無法開啟：%1").arg(QString::fromStdString(loaded.reason));
}

}  // namespace

// Accepted gives an empty string, so a refused load can be told apart by a non-empty result.
QString RefusalReason(const qf40::LoadedProject& loaded) {
  switch (loaded.verdict) {
    case qf40::LoadVerdict::Accepted:
      return {};
    case qf40::LoadVerdict::CannotOpen:
      return CannotOpenReason(loaded);
    // The first arg fills %1 and the second %2. For example, bytesRead 120 gives "只有 120 位元組"
    // followed by kProjectFileSize.
    case qf40::LoadVerdict::TooShort:
      return QStringLiteral("檔案太短：只有 %1 位元組，專案檔有 %2 位元組")
          .arg(loaded.bytesRead)
          .arg(qf40::kProjectFileSize);
    case qf40::LoadVerdict::WrongSignature:
      return QStringLiteral("這不是專案檔：檔案標記不是 \"M305\"");
  }
  // Reached only for a verdict outside the enumerators, and returns empty just as Accepted does.
  return {};
}

}  // namespace app
