// The project the editor holds: key table, settings block, mode word, load flags, current key,
// and the life-cycle steps new, load, convert and save.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/key_record.h"
#include "model/project_file.h"

namespace qf40 {

// What a mode word means. Ordinary projects take their layout's built-in header; every other
// mode keeps the header as loaded. Only an advanced project is shown behind a notice.
enum class ProjectKind { Ordinary, Advanced, Other };
ProjectKind KindOfModeWord(std::uint32_t modeWord);

// What a load did, for the window to show.
struct LoadResult {
  bool accepted = false;
  std::optional<int> layout;                // the layout recognised and applied
  bool keyPrepared = false;                 // applying it prepared key 1
  std::optional<ProjectSettings> settings;  // the block, when the file held it whole
};

class ProjectDocument {
 public:
  // The state of a freshly started editor: the start-up table, no key current, mode 0.
  ProjectDocument();

  KeyTable& Table() { return table_; }
  const KeyTable& Table() const { return table_; }
  std::uint32_t ModeWord() const { return modeWord_; }
  ProjectKind Kind() const { return KindOfModeWord(modeWord_); }
  const std::array<std::uint8_t, 4>& RememberedSignature() const { return rememberedSignature_; }
  bool LoadedOk() const { return loadedOk_; }
  bool SignatureOk() const { return signatureOk_; }
  bool AdvancedOpen() const { return advancedOpen_; }
  // The upload sends "OFF" and "2 ON" from the boxes only for an advanced project; else 1 and 1.
  bool UploadsBoxValues() const { return advancedOpen_; }
  // Both checks of the last load passed (true until a file is refused): the upload may be offered.
  bool UploadAllowed() const { return loadedOk_ && signatureOk_; }
  // The panel header holds a layout's key map: not so before a layout is chosen, and a panel
  // given such a header would have no keys.
  bool HasLayout() const;

  // Slot of the current key, -1 before the first selection.
  int CurrentKey() const { return currentKey_; }
  bool HasCurrentKey() const { return KeyTable::ValidSlot(currentKey_); }
  // Makes `key` current: discards the current key when it is unused and another is chosen, and a
  // left or middle press prepares an unused key with `lineSettings`. True when it prepared one.
  enum class Button { Left, Right, Middle };
  bool SelectKey(int key, Button button, std::uint8_t lineSettings);

  // Empty table (SendMode 1 everywhere), mode word 0.
  void Clear();
  // Clear and leave the advanced state: the first half of a new project, before its layout.
  void StartNew();
  // StartNew, then apply the layout. True when key 1 was prepared.
  bool NewProject(int layout, std::uint8_t lineSettings);
  // Key 1 becomes current (prepared when unused: true); an ordinary project takes the layout's
  // header.
  bool ApplyLayout(int layout, std::uint8_t lineSettings);
  // Takes over what the file gave: the table (all 0xFF for a refused file), the mode word, the
  // signature and the flags; recognises and applies the layout of an accepted file's header.
  LoadResult Load(const LoadedProject& loaded, std::uint8_t lineSettings);

  // Puts back a table and current key taken earlier (an undo); the mode word and flags stay.
  void Restore(const KeyTable& table, int currentKey);

  // The file image with the given settings block.
  ProjectFile ToFile(const ProjectSettings& settings) const;
  std::optional<std::string> Save(const std::string& path, const ProjectSettings& settings) const;

 private:
  KeyTable table_;
  std::uint32_t modeWord_ = 0;
  std::array<std::uint8_t, 4> rememberedSignature_{};
  bool loadedOk_ = true;
  bool signatureOk_ = true;
  bool advancedOpen_ = false;
  int currentKey_ = -1;
};

// The settings block a freshly started editor saves: start-up list selections and the numbers
// the three boxes show for the current key.
ProjectSettings StartupSettings(const ProjectDocument& document);

// The file a freshly started editor writes after File > New > model > `layout`.
ProjectFile NewProjectFile(int layout);

}  // namespace qf40
