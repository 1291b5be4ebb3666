// The open and save dialogs in the window's language: their file list gives dates, sizes and
// kinds in traditional Chinese (Taiwan) whatever the system locale, in columns wide enough.
#pragma once

#include <QIdentityProxyModel>
#include <QLocale>

class QDateTime;
class QFileDialog;

namespace app {

// The locale of the window's texts.
QLocale WindowLocale();
// A file's time as the file list shows it: "2026/12/16 下午3:07".
QString WindowDateTime(const QDateTime& when);

// The file list's size, kind and date columns as the window's locale writes them.
class WindowLocaleFileList final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override;
};

// Qt's own dialog (a desktop's native one speaks the system's language), its list through
// WindowLocaleFileList, and columns that take the width their texts need.
void SpeakWindowLocale(QFileDialog& dialog);

}  // namespace app
