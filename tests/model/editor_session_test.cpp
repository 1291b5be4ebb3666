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
      {"line settings of the key", [](EditorSession& s) { s.SetKeyLineSettings(0x77); }, false},
      {"line settings of all keys", [](EditorSession& s) { s.SetLineSettingsOfKeys(0x78); }, false},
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
  EXPECT_TRUE(session.UploadEnabled());
  session.PortClosed();
  EXPECT_FALSE(session.UploadEnabled());
  session.StartNewProject(false);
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
