// The line settings of the current key (record byte 3).
#pragma once

#include "app/dialogs/LineSettingsDialog.h"

namespace app {

class Dialogs;

class KeyLineSettingsAccess;

class KeyLineSettingsDialog : public LineSettingsDialog {
  Q_OBJECT

 public:
  KeyLineSettingsDialog(KeyLineSettingsAccess& editor, Dialogs& dialogs, QWidget* parent = nullptr);

 public slots:
  // Stores the lists into the key once a baud is chosen.
  void StoreSettings();
  void Cancel();

 protected:
  void PrepareToShow() override;

 private:
  KeyLineSettingsAccess& editor_;
  Dialogs& dialogs_;
};

}  // namespace app
