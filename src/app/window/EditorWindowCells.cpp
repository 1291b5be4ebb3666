// Renaming a key by Enter in its cell, and the two display modes.
#include <QAction>
#include <QLineEdit>
#include <optional>

#include "app/dialogs/Dialogs.h"
#include "app/texts/Cp950.h"
#include "app/texts/FieldText.h"
#include "app/texts/MessageTexts.h"
#include "app/window/EditorActions.h"
#include "app/window/EditorWindow.h"
#include "app/window/KeyFieldsView.h"
#include "app/window/ProjectCommands.h"
#include "app/window/VirtualKeys.h"
#include "model/key_code_names.h"
#include "model/record_lifecycle.h"

namespace app {

namespace {

constexpr int kRenameFocusCell = 4;

QString UnholdableNameText(std::optional<char32_t> character) {
  if (!character) return app::text::kNameNotBig5;
  const char32_t code = *character;
  return app::text::kNameCharacterNotBig5.arg(
      QString::fromUcs4(&code, 1), QString::fromStdString(qf40::text::CodePointName(code)));
}

}  // namespace

// Renames the key whose cell has the focus: Tab can bring the focus to another key's cell.
void EditorWindow::FinishRename(int slot, const QString& name) {
  // The panel shows names in Big5: a character it cannot hold would be stored as "?".
  const qf40::text::Cp950Encoding encoded = qf40::text::EncodeCp950(name);
  if (CurrentKeyValid() && !encoded.bytes) {
    dialogs_.Message(this, app::text::kErrorTitle, UnholdableNameText(encoded.unencodable),
                     Dialogs::Icon::Error);
    fields_->FocusNameCell(slot);  // still editable: the user mends the name
    return;
  }
  fields_->EndRenameCell(slot);
  if (CurrentKeyValid()) {
    const std::string bytes = *encoded.bytes;
    RecordEdit(app::text::kRenameStep.arg(slot + 1),
               [this, slot, &bytes] { session_.RenameKey(slot, bytes); });
    ShowKeyNames();  // the record may hold less than was typed: show what it holds
  }
  fields_->FocusDataCell(kRenameFocusCell);
}

void EditorWindow::SwitchDisplayMode(qf40::DisplayMode mode) {
  if (!project_->MayLeaveProject()) return;
  ClearKeyCells();
  session_.SwitchDisplayMode(mode);
  project_->ForgetEdits();
  project_->ShowProjectState();
  ShowDisplayMode(mode);
  ShowKey();
}

void EditorWindow::ApplyCellRules(qf40::DisplayMode mode) {
  fields_->ApplyCellRules(mode);
}

}  // namespace app
