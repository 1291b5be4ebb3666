#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "model/editor_session.h"
#include "model/list_items.h"
#include "model/prepared_key.h"
#include "model/record_lifecycle.h"
#include "support/temp_dir.h"

namespace qf40 {
namespace {

using model_test::kPrepareWith;

LoadedProject Accepted(int layout) {
  const auto image = EncodeProjectFile(NewProjectFile(layout));
  return DecodeProjectFile(image.data(), image.size());
}

LoadedProject Refused() {
  const auto image = EncodeProjectFile(NewProjectFile(5));
  return DecodeProjectFile(image.data(), 100);  // too short
}

// Fields of a storable key: TX count 2 and two bytes.
KeyFields TwoByteKey() {
  KeyFields fields;
  fields.cells[0] = U"02";
  fields.cells[1] = U"AB";
  fields.cells[2] = U"CD";
  fields.lists = {.baud = 5, .parity = 0, .dataBits = 0, .stopBits = 1};
  fields.sendModeItem = 1;
  return fields;
}

// A new 3 x 4 project with key 1 current, as File > New leaves it.
EditorSession NewSession() {
  EditorSession session;
  session.StartNewProject(false);
  session.ApplyLayout(5, kPrepareWith);
  return session;
}

TEST(EditorSessionTest, StartsAsTheEditorStarts) {
  const EditorSession session;
  EXPECT_FALSE(session.Changed());
  EXPECT_FALSE(session.CellsEdited());
  EXPECT_EQ(session.FileName(), "NU.qfe");
  EXPECT_EQ(session.Mode(), DisplayMode::Hex);
  EXPECT_EQ(session.CurrentKey(), -1);
  EXPECT_FALSE(session.UploadEnabled());
  EXPECT_EQ(session.Clipboard(), KeyRecord{});
}

// Which operations mark the project as differing from its file.
TEST(EditorSessionTest, EachOperationMarksTheProjectAsItShould) {
  struct Case {
    const char* name;
    std::function<void(EditorSession&)> operation;
    bool marks;
  };
  KeyRecord header{};
  header[0] = 0x42;
  const Case cases[] = {
      {"store", [](EditorSession& s) { EXPECT_EQ(s.Store(TwoByteKey()), StoreResult::Stored); },
       true},
      {"store refused",
       [](EditorSession& s) {
         KeyFields fields = TwoByteKey();
         fields.cells[0] = U"2E";  // 46 TX bytes: too many
         EXPECT_EQ(s.Store(fields), StoreResult::CountTooLarge);
       },
       false},
      {"clear by button", [](EditorSession& s) { s.ClearKeyByButton(); }, true},
      {"clear by menu", [](EditorSession& s) { s.ClearKeyByMenu(); }, true},
      {"copy", [](EditorSession& s) { s.CopyKey(); }, true},
      {"paste", [](EditorSession& s) { s.PasteKey(); }, false},
      // Both rewrite bytes the file keeps: a quit without the question would lose them.
      {"line settings of the key", [](EditorSession& s) { s.SetKeyLineSettings(0x77); }, true},
      {"line settings of all keys", [](EditorSession& s) { s.SetLineSettingsOfKeys(0x78); }, true},
      {"convert", [](EditorSession& s) { s.Convert(3, kPrepareWith); }, true},
      {"panel header", [header](EditorSession& s) { s.AdoptPanelHeader(header); }, false},
  };
  for (const Case& c : cases) {
    EditorSession session = NewSession();
    c.operation(session);
    EXPECT_EQ(session.Changed(), c.marks) << c.name;
  }
}

TEST(EditorSessionTest, ClearButtonForgetsTheTypedCellsItAskedAbout) {
  EditorSession session = NewSession();
  session.Store(TwoByteKey());
  session.NoteCellTyped();
  session.ClearKeyByButton();
  EXPECT_FALSE(session.CellsEdited());
  EXPECT_EQ(session.Table().at(0, field::kSendMode), 1);  // a confirmed clear
  session.ClearKeyByButton();
  EXPECT_EQ(session.Table().at(0, field::kSendMode), 0);
  EXPECT_TRUE(IsUnused(session.Table().record(0)));
}

TEST(EditorSessionTest, PasteCarriesTheCopyToAnotherSlot) {
  EditorSession session = NewSession();
  session.Store(TwoByteKey());
  session.CopyKey();
  session.SelectKey(1, EditorSession::Button::Right, kPrepareWith);
  session.PasteKey();
  EXPECT_EQ(session.Table().at(1, field::kSlotIndex), 1);
  EXPECT_EQ(session.Table().at(1, field::kDataBytes + 1), 0xAB);
}

TEST(EditorSessionTest, RenameWritesTheSlotGivenNotTheCurrentKey) {
  EditorSession session = NewSession();
  session.RenameKey(2, "abc");
  EXPECT_EQ(ReadKeyName(session.Table().record(2)), "abc");
  EXPECT_EQ(ReadKeyName(session.Table().record(0)), "");
  EXPECT_TRUE(session.Changed());
  session.MarkChanged(false);
  session.RenameKey(2, "abc");  // the name it has: nothing to save
  EXPECT_FALSE(session.Changed());
  session.RenameKey(64, "x");  // outside the table: nothing
}

TEST(EditorSessionTest, UploadIsOfferedWithAPortAndAnAcceptedProject) {
  EditorSession session;
  EXPECT_FALSE(session.UploadEnabled());
  session.StartNewProject(false);
  EXPECT_FALSE(session.UploadEnabled()) << "no layout yet";
  session.ApplyLayout(5, kPrepareWith);
  EXPECT_TRUE(session.UploadEnabled());
  session.PortClosed();
  EXPECT_FALSE(session.UploadEnabled());
  session.StartNewProject(false);
  session.ApplyLayout(5, kPrepareWith);
  EXPECT_FALSE(session.UploadEnabled());  // no port
  session.PortChosen();
  EXPECT_TRUE(session.UploadEnabled());
  session.Load("bad.qfe", Refused(), kPrepareWith);
  EXPECT_FALSE(session.UploadEnabled());
  session.PortChosen();
  EXPECT_FALSE(session.UploadEnabled());  // a refused file is never uploaded
  session.Load("good.qfe", Accepted(5), kPrepareWith);
  EXPECT_TRUE(session.UploadEnabled());
}

TEST(EditorSessionTest, ARefusedFileIsNeverProposedForSaving) {
  EditorSession session;
  session.Load("/site/a/panel.qfe", Refused(), kPrepareWith);
  EXPECT_EQ(session.FileName(), "/site/a/panel.qfe");
  EXPECT_EQ(session.SaveProposal(), "/site/a/NU.qfe");
  session.Load("/site/a/good.qfe", Accepted(5), kPrepareWith);
  EXPECT_EQ(session.SaveProposal(), "/site/a/good.qfe");
}

TEST(EditorSessionTest, SaveTakesTheNameOnlyWhenItSucceeds) {
  const test_support::TempDir dir;
  EditorSession session = NewSession();
  session.Store(TwoByteKey());
  const std::string folder = dir.path().string();
  EXPECT_TRUE(session.Save(folder, StartupSettings(session.Document())).has_value());
  EXPECT_EQ(session.FileName(), "NU.qfe");
  EXPECT_TRUE(session.Changed());
  const std::string file = folder + "/keys.qfe";
  EXPECT_FALSE(session.Save(file, StartupSettings(session.Document())).has_value());
  EXPECT_EQ(session.FileName(), file);
  EXPECT_FALSE(session.Changed());
}

TEST(EditorSessionTest, NewProjectKeepsTheNameOnlyRightAfterASave) {
  EditorSession session;
  session.Load("/site/good.qfe", Accepted(5), kPrepareWith);
  session.StartNewProject(/*keepFileName=*/true);
  EXPECT_EQ(session.FileName(), "/site/good.qfe");
  session.StartNewProject(/*keepFileName=*/false);
  EXPECT_EQ(session.FileName(), "NU.qfe");
}

// Ctrl+S replaces a file without asking only when the project in hand came from it or was saved
// to it; every other way to the current name asks where to save.
TEST(EditorSessionTest, SavesInPlaceOnlyIntoItsOwnFile) {
  const test_support::TempDir dir;
  const std::string saved = dir.path().string() + "/saved.qfe";
  struct Case {
    const char* what;
    std::function<void(EditorSession&)> steps;
    std::optional<std::string> target;
  };
  const Case cases[] = {
      {"started", [](EditorSession&) {}, std::nullopt},
      {"new project", [](EditorSession& s) { s.StartNewProject(false); }, std::nullopt},
      {"opened", [](EditorSession& s) { s.Load("/site/good.qfe", Accepted(5), kPrepareWith); },
       "/site/good.qfe"},
      {"refused", [](EditorSession& s) { s.Load("/site/bad.qfe", Refused(), kPrepareWith); },
       std::nullopt},
      {"opened, then refused",
       [](EditorSession& s) {
         s.Load("/site/good.qfe", Accepted(5), kPrepareWith);
         s.Load("/site/bad.qfe", Refused(), kPrepareWith);
       },
       std::nullopt},
      {"saved",
       [&saved](EditorSession& s) {
         s.Load("/site/bad.qfe", Refused(), kPrepareWith);
         ASSERT_FALSE(s.Save(saved, StartupSettings(s.Document())).has_value());
       },
       saved},
      {"failed save",
       [&dir](EditorSession& s) { s.Save(dir.path().string(), StartupSettings(s.Document())); },
       std::nullopt},
      // The new project keeps the name of the file just saved, but is not that file's content.
      {"saved, then new project",
       [&saved](EditorSession& s) {
         ASSERT_FALSE(s.Save(saved, StartupSettings(s.Document())).has_value());
         s.StartNewProject(/*keepFileName=*/true);
       },
       std::nullopt},
      {"opened, then display mode",
       [](EditorSession& s) {
         s.Load("/site/good.qfe", Accepted(5), kPrepareWith);
         s.SwitchDisplayMode(DisplayMode::Ascii);
       },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorSession session;
    c.steps(session);
    EXPECT_EQ(session.InPlaceSaveTarget(), c.target);
  }
}

TEST(EditorSessionTest, DisplayModeSwitchStartsAnEmptyUnnamedProject) {
  EditorSession session = NewSession();
  session.Store(TwoByteKey());
  session.SwitchDisplayMode(DisplayMode::Ascii);
  EXPECT_EQ(session.Mode(), DisplayMode::Ascii);
  EXPECT_FALSE(session.Changed());
  EXPECT_EQ(session.FileName(), "NU.qfe");
  EXPECT_EQ(session.Table().at(0, field::kInUse), 0);
  EXPECT_EQ(session.CurrentKey(), 0);  // the key stays selected
}

// Before a layout the panel header is blank: nothing to save and nothing a panel could use.
TEST(EditorSessionTest, SaveAndUploadWaitForALayoutOrAFile) {
  struct Case {
    const char* what;
    std::function<void(EditorSession&)> steps;
    bool canSave;
    bool upload;
  };
  const Case cases[] = {
      {"started", [](EditorSession&) {}, false, false},
      {"new, before its layout", [](EditorSession& s) { s.StartNewProject(false); }, false, false},
      {"new 3 x 4", [](EditorSession& s) { s = NewSession(); }, true, true},
      {"converted at start-up", [](EditorSession& s) { s.Convert(2, kPrepareWith); }, true, true},
      {"display mode after a layout",
       [](EditorSession& s) {
         s = NewSession();
         s.Store(TwoByteKey());
         s.SwitchDisplayMode(DisplayMode::Ascii);
         s.Store(TwoByteKey());  // the key stays current: a store still writes the table
       },
       false, false},
      {"opened", [](EditorSession& s) { s.Load("/site/good.qfe", Accepted(5), kPrepareWith); },
       true, true},
      // A refused file can be saved elsewhere, as it always could; never uploaded.
      {"refused", [](EditorSession& s) { s.Load("/site/bad.qfe", Refused(), kPrepareWith); }, true,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorSession session;
    session.PortChosen();
    c.steps(session);
    EXPECT_EQ(session.CanSave(), c.canSave);
    EXPECT_EQ(session.UploadEnabled(), c.upload);
  }
}

// The key's own dialog sets its byte alone; its stores keep it until the lists are changed.
TEST(EditorSessionTest, AKeysOwnLineSettingsSurviveItsStoresUntilTheListsChange) {
  const std::uint8_t listsByte = EncodeLineSettingsByte(TwoByteKey().lists);  // 0x58
  EditorSession session = NewSession();
  session.Store(TwoByteKey());
  session.SelectKey(1, EditorSession::Button::Left, kPrepareWith);
  session.Store(TwoByteKey());
  session.SelectKey(0, EditorSession::Button::Left, kPrepareWith);
  const SessionSnapshot beforeDialog = session.Snapshot();

  session.SetKeyLineSettings(0x77);
  session.Store(TwoByteKey());
  EXPECT_EQ(session.Table().at(0, field::kLineSettings), 0x77) << "the store keeps the choice";
  session.SelectKey(1, EditorSession::Button::Left, kPrepareWith);
  session.Store(TwoByteKey());
  EXPECT_EQ(session.Table().at(1, field::kLineSettings), listsByte) << "other keys: the lists";

  // Taken back, the key's stores write the lists' byte again.
  session.Restore(beforeDialog);
  session.Store(TwoByteKey());
  EXPECT_EQ(session.Table().at(0, field::kLineSettings), listsByte);

  // A list change is written into every key, this one too, and its stores follow the lists.
  session.SetKeyLineSettings(0x77);
  session.SetLineSettingsOfKeys(0x05);
  EXPECT_EQ(session.Table().at(0, field::kLineSettings), 0x05);
  session.Store(TwoByteKey());
  EXPECT_EQ(session.Table().at(0, field::kLineSettings), listsByte);

  // A key discarded unstored forgets the byte its dialog gave it.
  session.SelectKey(5, EditorSession::Button::Left, kPrepareWith);
  session.SetKeyLineSettings(0x77);
  session.SelectKey(6, EditorSession::Button::Left, kPrepareWith);
  session.SelectKey(5, EditorSession::Button::Left, kPrepareWith);
  session.Store(TwoByteKey());
  EXPECT_EQ(session.Table().at(5, field::kLineSettings), listsByte);
}

TEST(EditorSessionTest, RestorePutsBackTheTableAndTheKey) {
  EditorSession session = NewSession();
  const SessionSnapshot before = session.Snapshot();
  session.Store(TwoByteKey());
  session.SelectKey(3, EditorSession::Button::Left, kPrepareWith);
  session.Restore(before);
  EXPECT_EQ(session.Snapshot(), before);
  EXPECT_EQ(session.CurrentKey(), 0);
}

}  // namespace
}  // namespace qf40
