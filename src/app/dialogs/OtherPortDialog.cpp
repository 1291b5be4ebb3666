// Lists the serial devices present, kept current, and takes a typed path.
#include "app/dialogs/OtherPortDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSocketNotifier>
#include <QVBoxLayout>

#include "app/ObjectNames.h"
#include "serial/device_watch.h"

namespace app {

namespace {

// Each item keeps the bare device path under this role, apart from its shown text, which also
// carries the label.
constexpr int kPathRole = Qt::UserRole;
namespace port_names = object_names::other_port;

}  // namespace

OtherPortDialog::OtherPortDialog(QWidget* parent, const qf40::serial::DeviceFolders& folders)
    : QDialog(parent), folders_(folders) {
  setObjectName(port_names::kDialog);
  setWindowTitle(QStringLiteral("其他連接埠"));
  // The dialog uses the parent's font so it matches the window; without a parent it keeps its own.
  setFont(parent != nullptr ? parent->font() : font());

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("目前接上的序列埠裝置:"), this));
  list_ = new QListWidget(this);
  list_->setObjectName(port_names::kDeviceList);
  list_->setMinimumSize(420, 160);
  layout->addWidget(list_);
  emptyNote_ = new QLabel(
      QStringLiteral("找不到序列埠裝置；接上裝置後會出現在上方，或在下方輸入路徑。"), this);
  emptyNote_->setObjectName(port_names::kEmptyNote);
  emptyNote_->setWordWrap(true);
  layout->addWidget(emptyNote_);

  layout->addWidget(new QLabel(QStringLiteral("裝置路徑:"), this));
  path_ = new QLineEdit(this);
  path_->setObjectName(port_names::kPath);
  path_->setPlaceholderText(QStringLiteral("/dev/ttyUSB0"));
  layout->addWidget(path_);

  auto* buttons = new QDialogButtonBox(this);
  open_ = buttons->addButton(QStringLiteral("開啟"), QDialogButtonBox::AcceptRole);
  open_->setObjectName(port_names::kOpenButton);
  open_->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(port_names::kCancelButton);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Choosing an item copies its path into the field; a null item, as when the list is cleared,
  // leaves the typed text alone.
  connect(list_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
    if (item != nullptr) path_->setText(item->data(kPathRole).toString());
  });
  // Double-clicking an item, or pressing Enter on it, accepts at once with the path the selection
  // handler has already put into the field.
  connect(list_, &QListWidget::itemActivated, this, [this] { accept(); });
  // Open is enabled only while the trimmed field is not empty, so a field holding only spaces
  // cannot be opened.
  connect(path_, &QLineEdit::textChanged, this,
          [this] { open_->setEnabled(!ChosenPath().isEmpty()); });
  // Open starts disabled because the field starts empty and textChanged has not fired yet.
  open_->setEnabled(false);
}

OtherPortDialog::~OtherPortDialog() = default;

void OtherPortDialog::Propose(const QString& path) {
  path_->setText(path);
}

QString OtherPortDialog::ChosenPath() const {
  return path_->text().trimmed();
}

void OtherPortDialog::showEvent(QShowEvent* event) {
  // The device list is read afresh on every showing, and the watch runs only while the dialog is
  // visible; hideEvent stops it.
  StartWatching();
  ListDevices();
  path_->setFocus();
  // The proposed path is selected so that typing replaces it.
  path_->selectAll();
  QDialog::showEvent(event);
}

void OtherPortDialog::hideEvent(QHideEvent* event) {
  StopWatching();
  QDialog::hideEvent(event);
}

void OtherPortDialog::ListDevices() {
  // The field's text is kept from before the refill, so the device it names is selected again. For
  // example, with "/dev/ttyUSB0" in the field and that device still present, its new item becomes
  // current.
  const QString typed = path_->text();
  {
    // Blocking signals keeps currentItemChanged quiet, so the refill cannot rewrite the field.
    const QSignalBlocker quiet(list_);  // refilling is no choice of the user's
    list_->clear();
    for (const qf40::serial::SerialDevice& device : qf40::serial::ListSerialDevices(folders_)) {
      const QString devicePath = QString::fromStdString(device.path);
      auto* item = new QListWidgetItem(
          QStringLiteral("%1    %2").arg(QString::fromStdString(device.label), devicePath), list_);
      item->setData(kPathRole, devicePath);
      item->setToolTip(devicePath);
      if (devicePath == typed) list_->setCurrentItem(item);
    }
  }
  emptyNote_->setVisible(list_->count() == 0);
}

// Devices plugged in or out while the dialog is open show at once; the watch sleeps in the
// event loop's poll, so an open dialog costs nothing while nothing changes.
void OtherPortDialog::StartWatching() {
  // A second showing without a hide in between keeps the existing watch.
  if (watch_) return;
  watch_ = std::make_unique<qf40::serial::DeviceWatch>(folders_);
  // A negative descriptor means there is nothing to poll: no notifier is made, and the list stays
  // as read on showing.
  if (watch_->Fd() < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(watch_->Fd(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    // The list is read again only when the watch reports a change.
    if (watch_->TakeChanges()) ListDevices();
  });
}

void OtherPortDialog::StopWatching() {
  // The notifier goes first because it watches watch_'s descriptor.
  notifier_.reset();
  watch_.reset();
}

}  // namespace app
