/*
 * Keeps the state around the document: the file the work belongs to and whether it may be saved
 * over, whether the work changed, whether upload is enabled given the port, and which keys hold a
 * line-settings byte of their own. Each operation calls the document, then adjusts these flags.
 * Snapshot and Restore carry the table, current key and own-settings marks for undo;
 * ToRecoveryCopy and Recover carry the project for a copy on disk.
 */
#include "model/editor_session.h"

#include <filesystem>

#include "model/record_lifecycle.h"

namespace qf40 {

std::string EditorSession::SaveProposal() const {
  // A refused file is not proposed for saving over: the new-project name in that file's folder is
  // offered instead.
  if (!showsRefusedFile_) return fileName_;
  return (std::filesystem::path(fileName_).parent_path() / kNewProjectFileName).string();
}

std::optional<std::string> EditorSession::InPlaceSaveTarget() const {
  // Only a file that was loaded as accepted, or saved by this session, can be saved over without
  // asking for a name.
  if (!fileIsOwn_) return std::nullopt;
  return fileName_;
}

// A file that is gone is no obstacle: saving brings it back and nobody's work is lost.
EditorSession::InPlaceObstacle EditorSession::InPlaceSaveObstacle() const {
  if (!fileIsOwn_) return InPlaceObstacle::None;
  if (IsReadOnlyFile(fileName_)) return InPlaceObstacle::ReadOnly;
  const std::optional<FileStamp> now = CurrentStamp(fileName_);
  // A stamp that cannot be read gives no obstacle; one that differs from the stamp taken at load
  // or save means the file was written by someone else.
  if (now && now != fileStamp_) return InPlaceObstacle::ChangedOnDisk;
  return InPlaceObstacle::None;
}

void EditorSession::PortChosen() {
  portClosed_ = false;
  // Choosing a port enables upload only if the document allows it, while closing the port always
  // disables it.
  if (document_.UploadAllowed()) uploadEnabled_ = true;
}

void EditorSession::PortClosed() {
  portClosed_ = true;
  uploadEnabled_ = false;
}

void EditorSession::ForgetOwnLineSettings(int slot) {
  if (KeyTable::ValidSlot(slot)) ownLineSettings_.reset(static_cast<std::size_t>(slot));
}

void EditorSession::ForgetSelectionsOwnLineSettings(int before, int after, bool prepared) {
  // The key left behind forgets its own settings only if it ended up unused, so a key still
  // holding data keeps them; a freshly prepared key starts without any.
  if (before != after && KeyTable::ValidSlot(before) &&
      IsUnused(document_.Table().record(before))) {
    ForgetOwnLineSettings(before);
  }
  if (prepared) ForgetOwnLineSettings(after);
}

bool EditorSession::SelectKey(int key, Button button, std::uint8_t lineSettings) {
  const int before = CurrentKey();
  const bool prepared = document_.SelectKey(key, button, lineSettings);
  ForgetSelectionsOwnLineSettings(before, CurrentKey(), prepared);
  return prepared;
}

StoreResult EditorSession::Store(const KeyFields& fields) {
  const int key = CurrentKey();
  // A key's own line-settings byte is read before the store and put back after it, so the store
  // cannot replace it; keys without the mark keep whatever the store writes there.
  const bool ownByte =
      KeyTable::ValidSlot(key) && ownLineSettings_.test(static_cast<std::size_t>(key));
  const std::uint8_t own = ownByte ? document_.Table().at(key, field::kLineSettings) : 0;
  const StoreResult result = StoreKeyFields(document_.Table(), key, fields, displayMode_);
  // Only a successful store marks the project changed and ends the pending edit; a refused store
  // leaves both as they were.
  if (result == StoreResult::Stored) {
    if (ownByte) document_.Table().at(key, field::kLineSettings) = own;
    changed_ = true;
    keyEditPending_ = false;
  }
  return result;
}

void EditorSession::ClearKeyByButton() {
  if (!HasCurrentKey()) return;
  // The button clears with confirmation only when cells were edited; the menu never passes
  // confirmation.
  ClearKeyRecord(document_.Table().record(CurrentKey()), /*confirmed=*/cellsEdited_);
  ForgetOwnLineSettings(CurrentKey());
  cellsEdited_ = false;
  keyEditPending_ = false;
  changed_ = true;
}

void EditorSession::ClearKeyByMenu() {
  if (!HasCurrentKey()) return;
  ClearKeyRecord(document_.Table().record(CurrentKey()), /*confirmed=*/false);
  ForgetOwnLineSettings(CurrentKey());
  keyEditPending_ = false;
  changed_ = true;
}

void EditorSession::CopyKey() {
  if (!HasCurrentKey()) return;
  clipboard_ = CopyRecord(document_.Table().record(CurrentKey()));
  changed_ = true;
}

void EditorSession::PasteKey() {
  if (!HasCurrentKey()) return;
  PasteRecord(document_.Table(), CurrentKey(), clipboard_);
  ForgetOwnLineSettings(CurrentKey());
  keyEditPending_ = false;
}

void EditorSession::RenameKey(int slot, std::string_view cp950) {
  if (!KeyTable::ValidSlot(slot)) return;
  const KeyRecord before = CopyRecord(document_.Table().record(slot));
  WriteKeyName(document_.Table().record(slot), cp950);
  // The whole record is compared, so renaming a key to the name it already has leaves the project
  // unchanged.
  if (CopyRecord(document_.Table().record(slot)) != before) changed_ = true;
}

// Both rewrite bytes the file keeps, so both mark the project.
void EditorSession::SetKeyLineSettings(std::uint8_t value) {
  if (!HasCurrentKey()) return;
  document_.Table().at(CurrentKey(), field::kLineSettings) = value;
  // Setting one key's byte marks it as that key's own so later stores keep it; setting every key's
  // byte drops all such marks.
  ownLineSettings_.set(static_cast<std::size_t>(CurrentKey()));
  changed_ = true;
}

void EditorSession::SetLineSettingsOfKeys(std::uint8_t value) {
  WriteLineSettingsToKeys(document_.Table(), value);
  ownLineSettings_.reset();
  changed_ = true;
}

bool EditorSession::Convert(int layout, std::uint8_t lineSettings) {
  const int before = CurrentKey();
  const bool prepared = document_.ApplyLayout(layout, lineSettings);
  ForgetSelectionsOwnLineSettings(before, CurrentKey(), prepared);
  changed_ = true;
  keyEditPending_ = false;
  return prepared;
}

void EditorSession::AdoptPanelHeader(const KeyRecord& header) {
  const auto slot = document_.Table().record(kHeaderSlot);
  std::copy(header.begin(), header.end(), slot.begin());
}

void EditorSession::StartNewProject(bool keepFileName) {
  if (!keepFileName) fileName_ = kNewProjectFileName;
  changed_ = false;
  keyEditPending_ = false;
  showsRefusedFile_ = false;
  fileIsOwn_ = false;
  fileOpened_ = false;
  ownLineSettings_.reset();
  document_.StartNew();
  // A new project may be uploaded as soon as the port is not closed, while a load also needs the
  // file accepted.
  uploadEnabled_ = !portClosed_;
}

bool EditorSession::ApplyLayout(int layout, std::uint8_t lineSettings) {
  keyEditPending_ = false;
  const int before = CurrentKey();
  const bool prepared = document_.ApplyLayout(layout, lineSettings);
  ForgetSelectionsOwnLineSettings(before, CurrentKey(), prepared);
  return prepared;
}

LoadResult EditorSession::Load(const std::string& fileName, const LoadedProject& loaded,
                               std::uint8_t lineSettings) {
  const LoadResult result = document_.Load(loaded, lineSettings);
  fileName_ = fileName;
  // A refused file is shown but not owned, so SaveProposal offers a new name and no in-place save
  // is allowed.
  showsRefusedFile_ = !result.accepted;
  fileIsOwn_ = result.accepted;
  fileOpened_ = true;
  ownLineSettings_.reset();
  fileStamp_ = loaded.stamp;
  changed_ = false;
  keyEditPending_ = false;
  uploadEnabled_ = result.accepted && !portClosed_;
  return result;
}

std::optional<std::string> EditorSession::Save(const std::string& fileName,
                                               const ProjectSettings& settings) {
  if (auto failure = document_.Save(fileName, settings)) return failure;
  fileName_ = fileName;
  changed_ = false;
  showsRefusedFile_ = false;
  fileIsOwn_ = true;
  // The stamp is read again after writing, so the next obstacle check compares against this save's
  // own write.
  fileStamp_ = CurrentStamp(fileName);
  return std::nullopt;
}

void EditorSession::SwitchDisplayMode(DisplayMode mode) {
  // Switching mode drops the table and the file name, and the project starts unchanged.
  document_.Clear();
  fileName_ = kNewProjectFileName;
  fileIsOwn_ = false;
  fileOpened_ = false;
  ownLineSettings_.reset();
  changed_ = false;
  keyEditPending_ = false;
  displayMode_ = mode;
}

SessionSnapshot EditorSession::Snapshot() const {
  // The lists part is left empty; the snapshot holds only the table, the current key and the
  // own-settings marks.
  return {.table = document_.Table(),
          .currentKey = document_.CurrentKey(),
          .ownLineSettings = ownLineSettings_,
          .lists = {}};
}

void EditorSession::Restore(const SessionSnapshot& snapshot) {
  document_.Restore(snapshot.table, snapshot.currentKey);
  ownLineSettings_ = snapshot.ownLineSettings;
  keyEditPending_ = false;
}

RecoveryCopy EditorSession::ToRecoveryCopy(const ProjectSettings& settings,
                                           std::chrono::system_clock::time_point lastChange) const {
  RecoveryCopy copy;
  copy.project = EncodeProjectFile(document_.ToFile(settings));
  copy.fileName = SaveProposal();
  // Keeps whether the file was this session's own, so recovered work can still be saved over that
  // file.
  copy.savesInPlace = fileIsOwn_;
  copy.displayMode = displayMode_;
  copy.currentKey = CurrentKey();
  copy.lastChange = lastChange;
  return copy;
}

LoadResult EditorSession::Recover(const RecoveryCopy& copy, std::uint8_t lineSettings) {
  const LoadedProject loaded = DecodeProjectFile(copy.project.data(), copy.project.size());
  const LoadResult result = document_.Load(loaded, lineSettings);
  // A load applies the layout (header, key 1); the copy's table was past that already.
  document_.Restore(loaded.table, copy.currentKey);
  fileName_ = copy.fileName;
  showsRefusedFile_ = false;
  fileIsOwn_ = copy.savesInPlace;
  displayMode_ = copy.displayMode;
  // Recovered work always starts as changed; typed cells in the copy set both the edited and the
  // pending flags.
  changed_ = true;
  cellsEdited_ = keyEditPending_ = !copy.typedCells.empty();
  uploadEnabled_ = result.accepted && !portClosed_;
  return result;
}

}  // namespace qf40
