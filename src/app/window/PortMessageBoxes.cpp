// Shows the port's messages as boxes in the order they came, with the reason under each.
#include "app/window/PortMessageBoxes.h"

#include <QString>

#include "app/dialogs/Dialogs.h"
#include "app/texts/PortTexts.h"

namespace app {

namespace {

using qf40::serial::PortMessage;

Dialogs::Icon IconOf(const PortMessage& message) {
  if (message.kind == PortMessage::Kind::DeviceLost) return Dialogs::Icon::Warning;
  return message.icon == PortMessage::Icon::Error ? Dialogs::Icon::Error
                                                  : Dialogs::Icon::Information;
}

}  // namespace

void PortMessageBoxes::Show(const PortMessage& message) {
  pending_.push_back(message);
  if (showing_) return;  // the box on screen shows this one next
  showing_ = true;
  while (!pending_.empty()) {
    const PortMessage next = pending_.front();
    pending_.pop_front();
    dialogs_.Message(window_, QString::fromStdString(next.caption),
                     QString::fromStdString(next.text), IconOf(next), app::PortMessageLines(next));
  }
  showing_ = false;
}

}  // namespace app
