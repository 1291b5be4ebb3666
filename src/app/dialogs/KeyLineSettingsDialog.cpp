// Shows the current key's line-settings byte as lists and stores the lists back.
#include "app/dialogs/KeyLineSettingsDialog.h"

#include <QComboBox>
#include <QPushButton>

#include "app/ObjectNames.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorAccess.h"

namespace app {

KeyLineSettingsDialog::KeyLineSettingsDialog(app::KeyLineSettingsAccess& editor, Dialogs& dialogs,
                                             QWidget* parent)
    : LineSettingsDialog(app::object_names::line_settings::kKeyDialog, parent),
      editor_(editor),
      dialogs_(dialogs) {
  connect(StoreButton(), &QPushButton::clicked, this, &KeyLineSettingsDialog::StoreSettings);
  connect(CancelButton(), &QPushButton::clicked, this, &KeyLineSettingsDialog::Cancel);
  BaudList()->setCurrentIndex(static_cast<int>(qf40::Baud::k19200));
}

void KeyLineSettingsDialog::PrepareToShow() {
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

void KeyLineSettingsDialog::StoreSettings() {
  if (BaudList()->currentIndex() < 0) {
    dialogs_.Message(this, app::text::kLineSettingsErrorTitle, app::text::kChooseBaud,
                     Dialogs::Icon::None);
    return;
  }
  editor_.StoreLineSettingsByte(qf40::EncodeLineSettingsByte(Lists()));
  close();
}

void KeyLineSettingsDialog::Cancel() {
  close();
}

}  // namespace app
