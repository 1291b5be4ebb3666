// ChanelSetup: TForm2, the line settings of the current key (record byte 3).
#pragma once

#include "app/LineSettingsForm.h"

class Dialogs;
class TForm1;

class TForm2 : public LineSettingsForm {
  Q_OBJECT

 public:
  TForm2(TForm1& editor, Dialogs& dialogs, QWidget* parent = nullptr);

 public slots:
  void Button1Click();
  void Button2Click();

 protected:
  void FormActivate() override;

 private:
  void FormCreate();

  TForm1& editor_;
  Dialogs& dialogs_;
};
