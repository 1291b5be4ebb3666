// TestTransmitPanel: the service strip's test send, "發" held down and its result cell.
#pragma once

#include <QObject>
#include <functional>

#include "model/line_settings.h"
#include "protocol/clock.h"
#include "protocol/port.h"
#include "protocol/test_transmit.h"

class QEvent;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace app {

class TestTransmitPanel : public QObject {
  Q_OBJECT

 public:
  // What a press reads from the key's fields, each at the moment it is needed.
  struct Sources {
    std::function<qf40::protocol::TestSendInput()> input;
    // The four lists with the port's baud in place of the key's.
    std::function<qf40::LineSettingsLists()> lists;
    std::function<int()> sendModeItem;
  };

  // The sends go out on `port` and wait on `clock`, which must outlive the panel.
  TestTransmitPanel(qf40::protocol::Port& port, qf40::protocol::Clock& clock, Sources sources,
                    QObject* parent);

  // The send button and the result cell on `client`, in the row at `top`.
  void BuildControls(QWidget* client, int top);
  // For the Tab order the window sets.
  QWidget* SendButton() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Pressed();
  void Released();
  void Send(bool fromTimer);

  qf40::protocol::TestTransmitter transmitter_;
  Sources sources_;
  QTimer* repeatTimer_ = nullptr;
  QPushButton* sendButton_ = nullptr;
  QLineEdit* result_ = nullptr;
};

}  // namespace app
