// ProjectView: what the project commands use of the window's fields, pictures, menus and lines.
#pragma once

#include <QString>
#include <cstdint>

#include "model/cell_text.h"
#include "model/editor_session.h"
#include "model/key_fields.h"
#include "model/project_file.h"

namespace app {

// The window implements it; the project commands never see a widget.
class ProjectView {
 public:
  // Typed cells not stored: store (true unless the store was refused), drop (true) or stay.
  virtual bool SettleTypedCells() = 0;
  virtual void ShowCurrentKey() = 0;
  virtual void ClearKeyCells() = 0;
  virtual void FocusFirstKeyCell() = 0;
  // A key is current and its cells show it.
  virtual bool ShowsCurrentKey() const = 0;
  virtual qf40::CellTexts ShownCells() const = 0;
  virtual void ShowTypedCell(int cell, const qf40::CellText& text) = 0;

  // The four transmission lists: what they show, and showing items.
  virtual qf40::LineSettingsLists ShownLists() const = 0;
  virtual void ShowLists(const qf40::LineSettingsLists& lists) = 0;
  // The lists and the three global values as a save writes them.
  virtual qf40::ProjectSettings ShownProjectSettings() const = 0;
  // The line-settings byte a key prepared by a selection gets.
  virtual std::uint8_t NewKeyLineSettings() const = 0;

  // The picture, marker and key colours of a layout the session has just applied.
  virtual void ShowAppliedLayout(int layout, bool keyPrepared) = 0;
  // After an undo step: the picture of `layout` with its note when another one is shown, then
  // the current key's marking.
  virtual void ShowRestoredLayout(int layout) = 0;
  virtual void ShowRestoredSelection() = 0;
  // The mode items' ticks and the cells' rules.
  virtual void ShowDisplayMode(qf40::DisplayMode mode) = 0;

  // The cover over the client area.
  virtual void HideCover() = 0;
  virtual void ShowCover(const QString& text, const QString& tip, bool shown) = 0;
  virtual bool CoverShown() const = 0;

  virtual void ShowTitle(const QString& title) = 0;
  // "儲存檔案", "另存新檔..." and "載入" as the session allows.
  virtual void ShowProjectItems() = 0;
  virtual void ShowUploadItem() = 0;
  virtual void ShowStatusNote(const QString& text) = 0;

 protected:
  ~ProjectView() = default;
};

}  // namespace app
