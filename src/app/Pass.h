// Pass: TForm7, the hidden account dialog (account and password boxes without a function).
#pragma once

#include <QWidget>

class QLineEdit;

class TForm7 : public QWidget {
  Q_OBJECT

 public:
  explicit TForm7(QWidget* parent = nullptr);

  // Shows the dialog application-modal without a nested event loop.
  void ShowModal();

 public slots:
  void Button1Click();
  void Button2Click();

 private:
  QLineEdit* account_ = nullptr;
  QLineEdit* password_ = nullptr;
};
