// What each dialog may use of the editor window: one narrow interface per dialog, so a dialog
// never sees the window's widgets or its other state.
#pragma once

#include <QString>
#include <cstdint>

#include "model/cell_text.h"
#include "model/key_record.h"
#include "protocol/upload_frames.h"

namespace app {

// The key line-settings dialog (KeyLineSettingsDialog): the current key's own line-settings byte.
class KeyLineSettingsAccess {
 public:
  // Record byte 3 of the current key; 0 while no key is current.
  virtual std::uint8_t CurrentLineSettingsByte() const = 0;
  // The byte the user chose, as the key's byte and in the window's transmission lists.
  virtual void StoreLineSettingsByte(std::uint8_t value) = 0;

 protected:
  ~KeyLineSettingsAccess() = default;
};

// The test dialog (TestDialog): the keys it answers for and how it shows bytes.
class TestDialogAccess {
 public:
  virtual const qf40::KeyTable& KeyTable() const = 0;
  virtual qf40::DisplayMode DisplayMode() const = 0;
  // The hidden port baud list: its selected item's text, empty without a selection.
  virtual QString PortBaudText() const = 0;

 protected:
  ~TestDialogAccess() = default;
};

// The on-screen keyboard (OnScreenKeyboard): typing into the focused data cell.
class KeyboardTarget {
 public:
  // The label in ASCII mode, else the code in hex, into the focused data cell, which then moves
  // on by one.
  virtual void TypeKeyboardKey(const QString& label, std::uint8_t code) = 0;

 protected:
  ~KeyboardTarget() = default;
};

// The upload dialog (UploadDialog): what it sends, and the panel's header it brings back.
class UploadSource {
 public:
  virtual const qf40::KeyTable& KeyTable() const = 0;
  // The three box values as they read now, and whether the project sends "OFF" and "2 ON".
  virtual qf40::protocol::SlotFrameValues UploadFrameValues() const = 0;
  // Slot 63 as the panel answered the handshake.
  virtual void AdoptPanelHeader(const qf40::KeyRecord& header) = 0;
  // The device the upload goes through, for a message that it went away.
  virtual QString UploadDevice() const = 0;

 protected:
  ~UploadSource() = default;
};

}  // namespace app
