#include "app/dialogs/KeyLineSettingsDialog.h"

#include <QComboBox>
#include <QPushButton>

#include "app/dialogs/Dialogs.h"
#include "app/window/EditorAccess.h"

KeyLineSettingsDialog::KeyLineSettingsDialog(app::KeyLineSettingsAccess& editor, Dialogs& dialogs, QWidget* parent)
    : LineSettingsDialog(QStringLiteral("Form2"), parent), editor_(editor), dialogs_(dialogs) {
  connect(StoreButton(), &QPushButton::clicked, this, &KeyLineSettingsDialog::Button1Click);
  connect(CancelButton(), &QPushButton::clicked, this, &KeyLineSettingsDialog::Button2Click);
  FormCreate();
}

void KeyLineSettingsDialog::FormCreate() {
  BaudList()->setCurrentIndex(static_cast<int>(qf40::Baud::k19200));
}

void KeyLineSettingsDialog::FormActivate() {
  const auto shown = qf40::DecodeLineSettingsByte(editor_.CurrentLineSettingsByte());
  qf40::LineSettingsLists lists = Lists();
  // A baud code beyond the list (only a file can hold one) leaves the list without a selection.
  lists.baud = shown.baud < static_cast<int>(qf40::kBaudRates.size()) ? shown.baud : -1;
  if (shown.parity) lists.parity = *shown.parity;
  lists.dataBits = shown.dataBits;
  lists.stopBits = shown.stopBits;
  SetLists(lists);
  BaudList()->setFocus();
}

void KeyLineSettingsDialog::Button1Click() {
  if (BaudList()->currentIndex() < 0) {
    dialogs_.Message(this, QStringLiteral("Error"), QStringLiteral("请选择鲍率"),
                     Dialogs::Icon::None);
    return;
  }
  editor_.StoreLineSettingsByte(qf40::EncodeLineSettingsByte(Lists()));
  close();
}

void KeyLineSettingsDialog::Button2Click() {
  close();
}
