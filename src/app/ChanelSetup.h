// ChanelSetup: TForm2, the line settings of the current key (record byte 3).
#pragma once

#include "app/LineSettingsForm.h"

class Dialogs;
namespace app {
class KeyLineSettingsAccess;
}

class TForm2 : public LineSettingsForm {
  Q_OBJECT

 public:
  TForm2(app::KeyLineSettingsAccess& editor, Dialogs& dialogs, QWidget* parent = nullptr);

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
