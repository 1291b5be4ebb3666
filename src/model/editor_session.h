// The work in hand in the editor: the project, whether it differs from its file, which file it
// is, the display mode, the key clipboard and whether an upload may start. Every change to the
// table goes through one entry point per operation, so each can be recorded and taken back.
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/cell_text.h"
#include "model/file_stamp.h"
#include "model/key_fields.h"
#include "model/key_record.h"
#include "model/line_settings.h"
#include "model/project_document.h"
#include "model/project_file.h"
#include "model/recovery_copy.h"

namespace qf40 {

inline constexpr std::string_view kNewProjectFileName = "NU.qfe";

// What an operation can be taken back to: the table and the key it acted on, the keys whose line
// settings byte is their own, and the transmission lists the window showed with them (the
// window's to fill and to show again: they are saved with the table and written into its keys).
struct SessionSnapshot {
  KeyTable table;
  int currentKey = -1;
  std::bitset<kSlotCount> ownLineSettings;
  LineSettingsLists lists;
  bool operator==(const SessionSnapshot&) const = default;
};

class EditorSession {
 public:
  using Button = ProjectDocument::Button;

  const ProjectDocument& Document() const { return document_; }
  const KeyTable& Table() const { return document_.Table(); }
  int CurrentKey() const { return document_.CurrentKey(); }
  bool HasCurrentKey() const { return document_.HasCurrentKey(); }

  // The project differs from its file.
  bool Changed() const { return changed_; }
  void MarkChanged(bool changed) { changed_ = changed; }
  // A data cell was typed into since the last confirmed clear.
  bool CellsEdited() const { return cellsEdited_; }
  void NoteCellTyped() { cellsEdited_ = true; }
  // Cells typed into and not stored yet: what leaving the key would throw away.
  bool KeyEditPending() const { return keyEditPending_; }
  void NoteKeyEdited() { keyEditPending_ = true; }
  void DropKeyEdit() { keyEditPending_ = false; }

  // The file the project came from or was last saved to, as the user named it.
  const std::string& FileName() const { return fileName_; }
  // A refused file is never proposed as the place to save, so one click cannot overwrite it.
  std::string SaveProposal() const;
  bool ShowsRefusedFile() const { return showsRefusedFile_; }
  // The file a save may replace without asking: the project was opened from it or saved to it.
  // A new project, even one that kept the name of the file just saved, has none.
  std::optional<std::string> InPlaceSaveTarget() const;
  // What stands in the way of saving into InPlaceSaveTarget() without a question.
  enum class InPlaceObstacle { None, ChangedOnDisk, ReadOnly };
  InPlaceObstacle InPlaceSaveObstacle() const;

  DisplayMode Mode() const { return displayMode_; }
  const KeyRecord& Clipboard() const { return clipboard_; }

  // "載入" is offered while a port is chosen, the project was not refused and has a layout.
  bool UploadEnabled() const { return uploadEnabled_ && document_.HasLayout(); }
  // There is a project to save: a layout was chosen or a file opened (a refused one too).
  bool CanSave() const { return fileOpened_ || document_.HasLayout(); }
  void PortChosen();
  void PortClosed();

  // Selection: discards an unused key left behind, prepares an unused key chosen. True when it
  // prepared one.
  bool SelectKey(int key, Button button, std::uint8_t lineSettings);

  // Table operations.
  StoreResult Store(const KeyFields& fields);
  // The clear button forgets the typed cells it asked about. Both clears mark the project.
  void ClearKeyByButton();
  void ClearKeyByMenu();
  void CopyKey();
  void PasteKey();
  // Writes `cp950` as the key name of `slot` and marks the project when the name changed; a
  // no-op for a slot outside the table.
  void RenameKey(int slot, std::string_view cp950);
  // The current key's own line settings byte, which its stores then keep.
  void SetKeyLineSettings(std::uint8_t value);
  // The transmission lists' byte into every key record, over the keys' own bytes.
  void SetLineSettingsOfKeys(std::uint8_t value);
  // The table taken to another layout; key 1 becomes current. True when key 1 was prepared.
  bool Convert(int layout, std::uint8_t lineSettings);
  // Slot 63 as the panel reported it after an upload; not an edit of the project.
  void AdoptPanelHeader(const KeyRecord& header);

  // Life cycle.
  // An empty project before its layout; `keepFileName` after the old one was just saved.
  void StartNewProject(bool keepFileName);
  bool ApplyLayout(int layout, std::uint8_t lineSettings);
  LoadResult Load(const std::string& fileName, const LoadedProject& loaded,
                  std::uint8_t lineSettings);
  // Nothing changes when the save fails; its reason is returned.
  std::optional<std::string> Save(const std::string& fileName, const ProjectSettings& settings);
  // Another display mode starts an empty project under the new-file name.
  void SwitchDisplayMode(DisplayMode mode);

  // Recovery (see model/recovery_schedule.h for when). What a recovery copy holds of the
  // session: the bytes a save with `settings` would write, the name a save goes to and whether
  // it asks, the display mode and the current key. The window adds the cells typed and not
  // stored.
  RecoveryCopy ToRecoveryCopy(const ProjectSettings& settings,
                              std::chrono::system_clock::time_point lastChange) const;
  // "復原": the table, mode word and current key exactly as they were, the file name as above,
  // the display mode and the unsaved mark. The window then shows the current key, puts the
  // copy's typed cells back and sets its lists from the result's settings.
  LoadResult Recover(const RecoveryCopy& copy, std::uint8_t lineSettings);

  SessionSnapshot Snapshot() const;
  void Restore(const SessionSnapshot& snapshot);

 private:
  // A key that was discarded, prepared, cleared or pasted no longer has a byte of its own.
  void ForgetOwnLineSettings(int slot);
  void ForgetSelectionsOwnLineSettings(int before, int after, bool prepared);

  ProjectDocument document_;
  bool changed_ = false;
  bool cellsEdited_ = false;
  bool keyEditPending_ = false;
  std::string fileName_{kNewProjectFileName};
  bool showsRefusedFile_ = false;
  bool fileIsOwn_ = false;
  // The own file as it was read or written last; none when it could not be looked at.
  std::optional<FileStamp> fileStamp_;
  DisplayMode displayMode_ = DisplayMode::Hex;
  KeyRecord clipboard_{};
  bool portClosed_ = false;
  bool uploadEnabled_ = false;
  bool fileOpened_ = false;
  // Keys whose line settings byte the key's own dialog set: their stores keep it.
  std::bitset<kSlotCount> ownLineSettings_;
};

}  // namespace qf40
