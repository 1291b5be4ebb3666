// A session written into a recovery copy and brought back: the same table, key, name and marks,
// and the same file when it is saved.
#include <gtest/gtest.h>

#include "model/editor_session.h"
#include "model/prepared_key.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace qf40 {
namespace {

using model_test::kPrepareWith;

const std::chrono::system_clock::time_point kLastChange{std::chrono::milliseconds(1765856000000)};

// Fields that Store accepts, giving key 6 (or the current key) a stored record.
KeyFields StorableKeyFields() {
  KeyFields fields;
  fields.cells[0] = U"01";
  fields.cells[1] = U"5A";
  fields.lists = {.baud = 5, .parity = 0, .dataBits = 0, .stopBits = 1};
  fields.sendModeItem = 1;
  return fields;
}

// Through the file format, as a restart would see it.
RecoveryCopy ThroughTheFile(const RecoveryCopy& copy) {
  // Encodes and decodes as a restart would. On failure it records the error and returns an empty
  // RecoveryCopy, so the comparisons that follow fail instead of crashing.
  const auto file = EncodeRecoveryCopy(copy);
  EXPECT_TRUE(file.has_value());
  const ReadRecovery read = DecodeRecoveryCopy(*file);
  EXPECT_TRUE(read.good()) << read.reason;
  return read.copy.value_or(RecoveryCopy{});
}

TEST(SessionRecovery, ARecoveredProjectIsTheOneThatWasLost) {
  test_support::TempDir dir;
  const std::string path = dir.file("keys.qfe");
  const ProjectSettings settings{.baud = 4, .dataBits = 0, .parity = 2, .stopBits = 0};
  EditorSession lost;
  lost.StartNewProject(false);
  lost.ApplyLayout(5, kPrepareWith);
  // Saving gives the session a file name, which the recovered session must keep as its in-place
  // save target.
  ASSERT_EQ(lost.Save(path, settings), std::nullopt);
  lost.SelectKey(6, EditorSession::Button::Left, kPrepareWith);
  ASSERT_EQ(lost.Store(StorableKeyFields()), StoreResult::Stored);
  // A panel's own header, which a load of an ordinary project would replace by the layout's.
  KeyRecord header{};
  // A header filled with 0x42 differs from any layout header, so Recover must keep it for Table()
  // and the saved files to match.
  header.fill(0x42);
  lost.AdoptPanelHeader(header);
  RecoveryCopy copy = lost.ToRecoveryCopy(settings, kLastChange);
  // A half-typed cell of key 6 leaves the recovered session with a key edit pending.
  copy.typedCells = {{6, 3, U"7"}};

  EditorSession recovered;
  recovered.PortChosen();
  const LoadResult result = recovered.Recover(ThroughTheFile(copy), kPrepareWith);
  EXPECT_TRUE(result.accepted);
  EXPECT_EQ(result.settings, settings);
  EXPECT_EQ(recovered.Table(), lost.Table());
  EXPECT_EQ(recovered.CurrentKey(), 6);
  EXPECT_EQ(recovered.FileName(), path);
  EXPECT_EQ(recovered.InPlaceSaveTarget(), path) << "Ctrl+S writes where the user meant";
  // A recovered project counts as changed even though it was read from disk.
  EXPECT_TRUE(recovered.Changed());
  EXPECT_TRUE(recovered.KeyEditPending());
  EXPECT_EQ(recovered.Document().ModeWord(), lost.Document().ModeWord());
  EXPECT_TRUE(recovered.UploadEnabled());

  ASSERT_EQ(lost.Save(dir.file("lost.qfe"), settings), std::nullopt);
  ASSERT_EQ(recovered.Save(dir.file("recovered.qfe"), settings), std::nullopt);
  // Both sessions save with the same settings and must produce identical bytes.
  EXPECT_EQ(test_support::ReadFileBytes(dir.file("recovered.qfe")),
            test_support::ReadFileBytes(dir.file("lost.qfe")));
}

TEST(SessionRecovery, ANeverSavedProjectStillAsksWhereToSave) {
  EditorSession lost;
  lost.SwitchDisplayMode(DisplayMode::Ascii);
  lost.ApplyLayout(2, kPrepareWith);
  ASSERT_EQ(lost.Store(StorableKeyFields()), StoreResult::Stored);
  // The session was never saved, so the copy carries no file name; StartupSettings supplies its
  // settings.
  const RecoveryCopy copy = lost.ToRecoveryCopy(StartupSettings(lost.Document()), kLastChange);

  EditorSession recovered;
  recovered.Recover(ThroughTheFile(copy), kPrepareWith);
  EXPECT_EQ(recovered.InPlaceSaveTarget(), std::nullopt);
  EXPECT_EQ(recovered.SaveProposal(), "NU.qfe");
  EXPECT_EQ(recovered.Mode(), DisplayMode::Ascii);
  EXPECT_EQ(recovered.CurrentKey(), lost.CurrentKey());
  EXPECT_TRUE(recovered.Changed());
  // No typedCells were set, so no key edit is pending.
  EXPECT_FALSE(recovered.KeyEditPending());
}

}  // namespace
}  // namespace qf40
