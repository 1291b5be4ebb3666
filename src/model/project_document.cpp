/*
 * ProjectDocument owns the key table, the current key and the file's mode word. It routes
 * selecting, new projects, loading and saving through the record, header-template and layout
 * functions. Applying a layout selects key 1 with the left button and then, only for an ordinary
 * project, writes the layout's header template. Load recognises the layout from the loaded header
 * and applies it again. NewProjectFile runs the same path on a fresh document to build a new
 * project's file.
 */
#include "model/project_document.h"

#include "model/header_templates.h"
#include "model/layouts.h"
#include "model/list_items.h"
#include "model/record_lifecycle.h"

namespace qf40 {

namespace {
constexpr std::uint32_t kAdvancedModeWord = 1;

// Left, and any value not listed, becomes the left button.
MouseButton RecordButton(ProjectDocument::Button button) {
  switch (button) {
    case ProjectDocument::Button::Right:
      return MouseButton::Right;
    case ProjectDocument::Button::Middle:
      return MouseButton::Middle;
    case ProjectDocument::Button::Left:
      break;
  }
  return MouseButton::Left;
}
}  // namespace

// 0 is ordinary, 1 advanced, and every other word is Other.
ProjectKind KindOfModeWord(std::uint32_t modeWord) {
  if (modeWord == 0) return ProjectKind::Ordinary;
  if (modeWord == kAdvancedModeWord) return ProjectKind::Advanced;
  return ProjectKind::Other;
}

ProjectDocument::ProjectDocument() {
  ResetTableAtStartup(table_);
}

bool ProjectDocument::HasLayout() const {
  return HeaderHasKeyMap(table_.record(kHeaderSlot));
}

bool ProjectDocument::SelectKey(int key, Button button, std::uint8_t lineSettings) {
  return SelectKeyRecord(table_, currentKey_, key, RecordButton(button), lineSettings);
}

void ProjectDocument::Clear() {
  ClearProjectTable(table_);
  // A mode word of 0 is what KindOfModeWord reads as ordinary.
  modeWord_ = 0;
}

void ProjectDocument::StartNew() {
  Clear();
  // Clear leaves advancedOpen_ as it was; only StartNew also drops it.
  advancedOpen_ = false;
}

bool ProjectDocument::NewProject(int layout, std::uint8_t lineSettings) {
  StartNew();
  return ApplyLayout(layout, lineSettings);
}

bool ProjectDocument::ApplyLayout(int layout, std::uint8_t lineSettings) {
  // The key is selected before any template is written, and that selection's result is returned
  // whether or not a template follows.
  const bool prepared = SelectKey(0, Button::Left, lineSettings);
  // Advanced and other projects keep the header they have.
  if (Kind() == ProjectKind::Ordinary) ApplyHeaderTemplate(table_, layout);
  return prepared;
}

LoadResult ProjectDocument::Load(const LoadedProject& loaded, std::uint8_t lineSettings) {
  table_ = loaded.table;
  // The mode word comes from the file, so whether a layout template is written afterwards follows
  // the file's kind.
  modeWord_ = loaded.fileMode;
  rememberedSignature_ = loaded.signature;
  // The signature is whole only in a file long enough to be accepted on it.
  signatureOk_ = loaded.accepted();
  loadedOk_ = loaded.accepted();
  advancedOpen_ = loaded.accepted() && Kind() == ProjectKind::Advanced;

  LoadResult result{.accepted = loaded.accepted(), .layout = {}, .settings = loaded.settings};
  // A refused file left a table of 0xFF, in which no layout is recognised; nor is one in a
  // header without a key map, saved before a layout was chosen (its zeros are no key groups).
  if (HasLayout()) result.layout = RecognizeLayout(table_.record(kHeaderSlot));
  // With no recognised layout, keyPrepared keeps its default and nothing is selected.
  if (result.layout) result.keyPrepared = ApplyLayout(*result.layout, lineSettings);
  return result;
}

void ProjectDocument::Restore(const KeyTable& table, int currentKey) {
  table_ = table;
  // Both values are taken as given, with no check of the slot.
  currentKey_ = currentKey;
}

ProjectFile ProjectDocument::ToFile(const ProjectSettings& settings) const {
  return ProjectFile{.table = table_, .settings = settings, .fileMode = modeWord_};
}

std::optional<std::string> ProjectDocument::Save(const std::string& path,
                                                 const ProjectSettings& settings) const {
  return SaveProjectFile(path, ToFile(settings));
}

ProjectSettings StartupSettings(const ProjectDocument& document) {
  ProjectSettings settings{.baud = kStartBaudItem,
                           .dataBits = kStartDataBitsItem,
                           .parity = kStartParityItem,
                           .stopBits = kStartStopBitsItem};
  // Without a current key, the three values keep the ProjectSettings defaults.
  if (document.HasCurrentKey()) {
    const auto key = document.Table().record(document.CurrentKey());
    settings.onValue1 = key[field::kOnValue1];
    settings.offValue = key[field::kOffValue];
    settings.onValue2 = key[field::kOnValue2];
  }
  return settings;
}

ProjectFile NewProjectFile(int layout) {
  ProjectDocument document;
  // The start-up baud item is passed as the line-settings byte.
  document.NewProject(layout, static_cast<std::uint8_t>(kStartBaudItem));
  return document.ToFile(StartupSettings(document));
}

}  // namespace qf40
