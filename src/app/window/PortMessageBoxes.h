// The port's messages as boxes on the window, one after another.
#pragma once

#include <deque>

#include "serial/serial_port.h"

class QWidget;

namespace app {

class Dialogs;

// A message raised while a box is on screen waits for it, so that boxes never nest.
class PortMessageBoxes {
 public:
  PortMessageBoxes(Dialogs& dialogs, QWidget* window) : dialogs_(dialogs), window_(window) {}

  // Shows `message` now, or after the boxes before it.
  void Show(const qf40::serial::PortMessage& message);

 private:
  Dialogs& dialogs_;
  QWidget* window_;
  std::deque<qf40::serial::PortMessage> pending_;
  bool showing_ = false;
};

}  // namespace app
