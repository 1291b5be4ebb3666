// ChanelSetup: KeyLineSettingsDialog, the line settings of the current key (record byte 3).
#pragma once

#include "app/dialogs/LineSettingsDialog.h"

class Dialogs;
namespace app {
class KeyLineSettingsAccess;
}

class KeyLineSettingsDialog : public LineSettingsDialog {
  Q_OBJECT

 public:
  KeyLineSettingsDialog(app::KeyLineSettingsAccess& editor, Dialogs& dialogs, QWidget* parent = nullptr);

 public slots:
  void Button1Click();
  void Button2Click();

 protected:
  void FormActivate() override;

 private:
  void FormCreate();

  app::KeyLineSettingsAccess& editor_;
  Dialogs& dialogs_;
};
