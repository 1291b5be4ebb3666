#include <gtest/gtest.h>

#include <algorithm>

#include "model/header_templates.h"
#include "model/layouts.h"
#include "model/list_items.h"
#include "model/prepared_key.h"
#include "model/project_document.h"
#include "model/record_lifecycle.h"

namespace qf40 {
namespace {

using model_test::kPrepareWith;

// An accepted file of layout `layout` whose header carries a marker byte the template lacks.
LoadedProject AcceptedFile(int layout, std::uint32_t modeWord) {
  ProjectFile file = NewProjectFile(layout);
  file.fileMode = modeWord;
  file.table.at(kHeaderSlot, 100) = 0x5A;
  const auto image = EncodeProjectFile(file);
  return DecodeProjectFile(image.data(), image.size());
}

TEST(ProjectKindTest, ModeWordMeanings) {
  EXPECT_EQ(KindOfModeWord(0), ProjectKind::Ordinary);
  EXPECT_EQ(KindOfModeWord(1), ProjectKind::Advanced);
  EXPECT_EQ(KindOfModeWord(2), ProjectKind::Other);
  EXPECT_EQ(KindOfModeWord(0xFFFFFFFFu), ProjectKind::Other);
}

TEST(ProjectDocumentTest, StartsLikeAFreshEditor) {
  const ProjectDocument doc;
  EXPECT_EQ(doc.CurrentKey(), -1);
  EXPECT_EQ(doc.ModeWord(), 0u);
  EXPECT_TRUE(doc.LoadedOk());
  EXPECT_TRUE(doc.SignatureOk());
  EXPECT_FALSE(doc.AdvancedOpen());
  EXPECT_TRUE(doc.UploadAllowed());
  KeyTable startup;
  ResetTableAtStartup(startup);
  EXPECT_EQ(doc.Table(), startup);
}

// What a load does to the header, the flags and the upload's box rule, per mode word.
TEST(ProjectDocumentTest, LoadByModeWord) {
  struct Case {
    std::uint32_t modeWord;
    bool headerKept;
    bool advanced;
  };
  for (const Case c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false}}) {
    SCOPED_TRACE(c.modeWord);
    ProjectDocument doc;
    const LoadedProject loaded = AcceptedFile(9, c.modeWord);
    const LoadResult result = doc.Load(loaded, kPrepareWith);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.layout, 9);
    EXPECT_EQ(doc.Table().at(kHeaderSlot, 100), c.headerKept ? 0x5A : HeaderTemplate(9)[100]);
    EXPECT_EQ(doc.AdvancedOpen(), c.advanced);
    EXPECT_EQ(doc.UploadsBoxValues(), c.advanced);
    EXPECT_TRUE(doc.UploadAllowed());
    EXPECT_EQ(doc.CurrentKey(), 0) << "applying the layout selects key 1";
    EXPECT_EQ(doc.ModeWord(), c.modeWord);
  }
}

// A file saved before a layout was chosen: start-up's 0xFF header or a cleared project's zeros.
// Its zeros would count as twelve key groups, but no layout is made up for it.
TEST(ProjectDocumentTest, AFileWithoutAKeyMapLoadsWithoutALayout) {
  for (const int blank : {0xFF, 0x00}) {
    SCOPED_TRACE(blank);
    ProjectFile file = NewProjectFile(5);
    std::ranges::fill(file.table.record(kHeaderSlot), static_cast<std::uint8_t>(blank));
    const auto image = EncodeProjectFile(file);
    ProjectDocument doc;
    const LoadResult result = doc.Load(DecodeProjectFile(image.data(), image.size()), kPrepareWith);
    EXPECT_TRUE(result.accepted);
    EXPECT_EQ(result.layout, std::nullopt);
    EXPECT_FALSE(doc.HasLayout());
    EXPECT_EQ(doc.Table(), file.table) << "the table as the file holds it";
  }
  ProjectDocument doc;
  EXPECT_FALSE(doc.HasLayout()) << "start-up";
  doc.NewProject(5, kPrepareWith);
  EXPECT_TRUE(doc.HasLayout());
  doc.StartNew();
  EXPECT_FALSE(doc.HasLayout());
}

TEST(ProjectDocumentTest, RefusedLoadClearsTableAndBlocksUpload) {
  ProjectDocument doc;
  doc.NewProject(5, kPrepareWith);
  const std::array<std::uint8_t, 10> shortFile{1, 2, 3};
  const LoadResult result =
      doc.Load(DecodeProjectFile(shortFile.data(), shortFile.size()), kPrepareWith);
  EXPECT_FALSE(result.accepted);
  EXPECT_FALSE(result.layout.has_value());
  EXPECT_FALSE(result.settings.has_value()) << "a short file leaves the lists alone";
  EXPECT_TRUE(std::ranges::all_of(doc.Table().bytes(), [](std::uint8_t b) { return b == 0xFF; }));
  EXPECT_FALSE(doc.LoadedOk());
  EXPECT_FALSE(doc.SignatureOk());
  EXPECT_FALSE(doc.UploadAllowed());

  // A new project leaves the refusal's flags as they are: only a good load clears them.
  doc.NewProject(5, kPrepareWith);
  EXPECT_FALSE(doc.UploadAllowed());
  doc.Load(AcceptedFile(5, 0), kPrepareWith);
  EXPECT_TRUE(doc.UploadAllowed());
}

// Loading over a current key that is unused in the loaded file discards that key's record (the
// selection of key 1 does), so the saved file differs from the loaded one there.
TEST(ProjectDocumentTest, LoadDiscardsAnUnusedCurrentKey) {
  ProjectDocument doc;
  doc.NewProject(5, kPrepareWith);
  doc.SelectKey(3, ProjectDocument::Button::Right, kPrepareWith);
  ASSERT_EQ(doc.CurrentKey(), 3);

  LoadedProject loaded = AcceptedFile(5, 0);
  loaded.table.at(3, field::kSendMode) = 1;  // unused (InUse 0) with a SendMode of 1
  const LoadResult result = doc.Load(loaded, kPrepareWith);
  EXPECT_EQ(doc.CurrentKey(), 0);
  EXPECT_EQ(doc.Table().at(3, field::kSendMode), 0) << "discarded: all zero";
  EXPECT_TRUE(result.keyPrepared) << "key 1 of a new project is still unused: prepared again";
}

TEST(ProjectDocumentTest, ConvertKeepsAnAdvancedHeader) {
  ProjectDocument doc;
  doc.Load(AcceptedFile(5, 1), kPrepareWith);
  const KeyRecord header = CopyRecord(doc.Table().record(kHeaderSlot));
  doc.ApplyLayout(2, kPrepareWith);
  EXPECT_EQ(CopyRecord(doc.Table().record(kHeaderSlot)), header);

  doc.NewProject(2, kPrepareWith);
  EXPECT_EQ(doc.ModeWord(), 0u);
  EXPECT_FALSE(doc.AdvancedOpen());
  EXPECT_EQ(CopyRecord(doc.Table().record(kHeaderSlot)), HeaderTemplate(2));
}

TEST(ProjectDocumentTest, NewProjectFileHoldsKeyOnePreparedAndItsNumbers) {
  const ProjectFile file = NewProjectFile(3);
  EXPECT_EQ(file.table.at(0, field::kInUse), 0);
  EXPECT_EQ(file.table.at(0, field::kLineSettings), kStartBaudItem);
  EXPECT_EQ(file.table.at(0, field::kSendMode), 1);
  EXPECT_EQ(file.settings.baud, kStartBaudItem);
  EXPECT_EQ(file.settings.parity, -1);
  EXPECT_EQ(file.settings.onValue1, file.table.at(0, field::kOnValue1));
  EXPECT_EQ(file.fileMode, 0u);
}

}  // namespace
}  // namespace qf40
