// The test send of "發": a press sends once or repeats while held, a release ends it.
#include "app/window/TestTransmitPanel.h"

#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <utility>

#include "app/ObjectNames.h"
#include "app/window/ControlMaking.h"
#include "app/window/MousePress.h"
#include "protocol/test_frames.h"

namespace names = app::object_names;

namespace app {

TestTransmitPanel::TestTransmitPanel(qf40::protocol::Port& port, qf40::protocol::Clock& clock,
                                     Sources sources, QObject* parent)
    : QObject(parent), transmitter_(port, clock), sources_(std::move(sources)) {
  repeatTimer_ = new QTimer(this);
  repeatTimer_->setObjectName(QString(names::kRepeatTimer));
  connect(repeatTimer_, &QTimer::timeout, this, [this] { Send(true); });
}

void TestTransmitPanel::BuildControls(QWidget* client, int top) {
  sendButton_ = controls::MakeButton(client, 3, QStringLiteral("發"),
                                     QRect(196, top - 2, 33, controls::kButtonHeight));
  controls::MakeLabel(client, QStringLiteral("ResultCaption"), QStringLiteral("結果:  "), 236,
                      top + 4);
  result_ = controls::MakeEditNumber(client, 118, QRect(276, top, 161, controls::kCellHeight));
  result_->setReadOnly(true);

  sendButton_->installEventFilter(this);
  // Space on "發" presses and releases it; the mouse goes through the event filter.
  connect(sendButton_, &QPushButton::pressed, this, &TestTransmitPanel::Pressed);
  connect(sendButton_, &QPushButton::released, this, &TestTransmitPanel::Released);
}

QWidget* TestTransmitPanel::SendButton() const {
  return sendButton_;
}

// Any mouse button presses "發", and only letting go releases it: a button of its own would
// take the left button only and count leaving it while held as a release.
bool TestTransmitPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != sendButton_) return QObject::eventFilter(watched, event);
  if (IsMousePress(event)) {
    sendButton_->setDown(true);
    Pressed();
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    sendButton_->setDown(false);
    Released();
    return true;
  }
  // Moving off and back while held changes nothing.
  return event->type() == QEvent::MouseMove;
}

void TestTransmitPanel::Pressed() {
  transmitter_.Press(qf40::SettingsOf(sources_.lists()));
  const auto plan = qf40::protocol::SendingPlanFor(sources_.sendModeItem());
  switch (plan.kind) {
    case qf40::protocol::SendingPlan::Kind::Once:
      Send(false);
      break;
    case qf40::protocol::SendingPlan::Kind::Repeat:
      // The first send comes with the first tick, one interval after the press.
      repeatTimer_->start(static_cast<int>(plan.intervalMs));
      break;
    case qf40::protocol::SendingPlan::Kind::Nothing:
      break;
  }
}

void TestTransmitPanel::Released() {
  repeatTimer_->stop();
  result_->clear();
  transmitter_.Release();
}

void TestTransmitPanel::Send(bool fromTimer) {
  const qf40::protocol::TestSendOutcome outcome = transmitter_.TestSend(sources_.input());
  if (outcome.result) result_->setText(QString::fromStdString(*outcome.result));
  // A repetition ends at the value's limit although the button is still held.
  if (fromTimer && outcome.clamped) repeatTimer_->stop();
}

}  // namespace app
