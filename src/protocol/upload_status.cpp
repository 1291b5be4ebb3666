/*
 * Classifies upload statuses and gives each its display text: IsEnd counts every status except
 * Connecting and Loading as an end, and StatusText maps each listed status to a fixed string.
 */
#include "protocol/upload_status.h"

namespace qf40::protocol {

bool IsEnd(UploadStatus status) {
  return status != UploadStatus::Connecting && status != UploadStatus::Loading;
}

std::string_view StatusText(UploadStatus status) {
  switch (status) {
    case UploadStatus::Connecting:
      return "硬體設備連線中...";
    case UploadStatus::Loading:
      return "載入中...";
    case UploadStatus::Succeeded:
      return "載入成功";
    case UploadStatus::NoResponse:
      return kNoResponseText;
    case UploadStatus::VersionError:
      return "版本錯誤!!";
    case UploadStatus::Failed:
      return "載入失敗!!";
    case UploadStatus::Stopped:
      return "載入已停止";
  }
  // Reached only for a value outside the listed enumerators.
  return {};
}

}  // namespace qf40::protocol
