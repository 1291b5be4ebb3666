// Panel layouts: applying one, the keypad-picture clicks, new projects and conversions.
#include <QLineEdit>

#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeyFieldsView.h"
#include "app/window/KeypadView.h"
#include "app/window/ProjectCommands.h"

namespace app {

void EditorWindow::ApplyLayout(int layout) {
  // The session applies the layout and says whether the key it selected was prepared. ShowLayout
  // passes that on, so a prepared key shows its line-settings byte.
  ShowLayout(layout, session_.ApplyLayout(layout, PrepareLineSettings()));
}

// The picture, key colours and marker of a layout the document has just applied.
void EditorWindow::ShowLayout(int layout, bool keyPrepared) {
  ShowLayoutPicture(layout);
  ShowProjectItems();
  // A left-button selection never opens the pop-up. The name-cell focus that follows overrides the
  // data-cell focus set by ShowSelection.
  ShowSelection(Qt::LeftButton, keyPrepared);
  fields_->FocusNameCell(0);
  ShowKey();
}

void EditorWindow::ShowLayoutPicture(int layout) {
  keypad_->ShowLayout(layout);
  // keyPositions_ must be replaced before the keys are coloured and before any later HitTest.
  // shownLayout_ lets ShowRestoredLayout skip a layout that is already shown.
  keyPositions_ = qf40::PositionsOf(layout);

  fields_->ColourLayoutKeys(keyPositions_.keyCount);
  shownLayout_ = layout;
}

void EditorWindow::KeypadPicturePressed(qf40::PanelModel model, Qt::MouseButton button,
                                        Qt::KeyboardModifiers /*shift*/, int x, int y) {
  // A click that misses every key gives no slot and does nothing.
  if (const auto key = qf40::HitTest(keyPositions_, model, x, y)) {
    SelectSlot(*key, button);
  }
}

void EditorWindow::NewProject(int layout) {
  if (!project_->PrepareNewProject()) return;
  ApplyLayout(layout);
  FocusFirstKeyCell();
}

void EditorWindow::ConvertProject(int layout) {
  // Typed cells are settled before converting. The prepared flag is set inside the recorded edit
  // and then used when the new layout is shown, and NoteKeysOutside runs after the new picture is
  // in place.
  if (!SettleKeyEdit()) return;
  bool prepared = false;
  const qf40::LayoutInfo& target = qf40::Layout(layout);
  RecordEdit(app::text::kConvertStep.arg(app::FromUtf8(qf40::ModelName(target.model)),
                                         app::FromUtf8(target.caption)),
             [&] { prepared = session_.Convert(layout, PrepareLineSettings()); });
  ShowLayout(layout, prepared);
  NoteKeysOutside(layout);
}

}  // namespace app
