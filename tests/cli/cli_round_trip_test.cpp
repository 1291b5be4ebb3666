// Export then import gives every accepted project file back byte for byte, for random files
// from a seed, through the tool and, ten times as many, through the same mapping in-process.
// QF40_ROUNDTRIP_SEED picks other files and QF40_ROUNDTRIP_FILES runs more of them. The files
// come in shards with seeds of their own, each case well inside a sanitizer build's time-out.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli_runner.h"
#include "cli/project_fixtures.h"
#include "model/project_file.h"
#include "project_json.h"
#include "project_source.h"
#include "support/bytes.h"
#include "support/panel_oracle.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
using namespace test_support;
namespace {

constexpr std::uint64_t kDefaultSeed = 0x51F40E;

constexpr std::uint64_t kShards = 4;

// Per shard. A sanitizer build checks memory, not more files: it takes fewer by default.
#ifndef QF40_ROUNDTRIP_TOOL_FILES
#define QF40_ROUNDTRIP_TOOL_FILES 8
#endif
int FilesThroughTheTool() {
  return RoundTripFiles(QF40_ROUNDTRIP_TOOL_FILES);
}
int FilesInProcess() {
  return 10 * FilesThroughTheTool();
}

class RandomRoundTrip : public ::testing::TestWithParam<std::uint64_t> {
 protected:
  std::uint64_t Seed() const { return RoundTripSeed(kDefaultSeed) + GetParam(); }
};

// What the editor reads of a file: its first 13732 bytes.
Bytes ProjectPart(const Bytes& file) {
  return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(kFileBytes));
}

// "" when equal, else where the first difference is, in the file's own terms.
std::string FirstDifference(const Bytes& expected, const Bytes& actual) {
  if (actual.size() != expected.size()) {
    return "size " + std::to_string(actual.size()) + " instead of " +
           std::to_string(expected.size());
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] == actual[i]) continue;
    std::ostringstream where;
    where << "byte " << i;
    if (i < kTableBytes)
      where << " (slot " << i / kRecordBytes << ", offset " << i % kRecordBytes << ")";
    where << ": expected " << int(expected[i]) << ", got " << int(actual[i]);
    return where.str();
  }
  return "";
}

std::string SeedNote(std::uint64_t seed) {
  return "files from seed " + std::to_string(seed) +
         " (QF40_ROUNDTRIP_SEED=" + std::to_string(RoundTripSeed(kDefaultSeed)) +
         " repeats the run)";
}

TEST_P(RandomRoundTrip, AcceptedFilesThroughTheTool) {
  const std::uint64_t seed = Seed();
  SCOPED_TRACE(SeedNote(seed));
  RandomProjects projects(seed);
  TempDir dir;
  const std::string qfe = dir.file("site.qfe");
  const std::string json = dir.file("site.json");
  const std::string back = dir.file("back.qfe");
  for (int i = 0; i < FilesThroughTheTool(); ++i) {
    SCOPED_TRACE("file " + std::to_string(i));
    const Bytes file = projects.Next();
    WriteFileBytes(qfe, file);
    const CliResult exported = RunCli({"export", qfe, "-o", json});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    const CliResult imported = RunCli({"import", json, "-o", back});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    ASSERT_EQ(FirstDifference(ProjectPart(file), ReadFileBytes(back)), "");

    // The same project always gives the same text.
    const CliResult again = RunCli({"export", back});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    const Bytes text = ReadFileBytes(json);
    ASSERT_EQ(again.out, std::string(text.begin(), text.end()));
  }
}

TEST_P(RandomRoundTrip, AcceptedFilesInProcess) {
  const std::uint64_t seed = Seed() + kShards;
  SCOPED_TRACE(SeedNote(seed));
  RandomProjects projects(seed);
  for (int i = 0; i < FilesInProcess(); ++i) {
    const Bytes file = projects.Next();
    const LoadedProject loaded = DecodeProjectFile(file.data(), file.size());
    ASSERT_TRUE(loaded.accepted()) << "the generator makes accepted files only";
    const std::string text = cli::ExportProjectJson(cli::ProjectOf(loaded));
    const cli::JsonImport imported = cli::ImportProjectJson(text);
    ASSERT_TRUE(imported.project) << "file " << i << ": " << imported.problems.front().message;
    const auto image = EncodeProjectFile(*imported.project);
    ASSERT_EQ(FirstDifference(ProjectPart(file), Bytes(image.begin(), image.end())), "")
        << "file " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomRoundTrip, ::testing::Range<std::uint64_t>(0, kShards),
                         [](const auto& shard) { return "Shard" + std::to_string(shard.param); });

// Hand-picked files at the edges, each through the tool.
TEST(RoundTrip, EdgeFilesThroughTheTool) {
  struct Edge {
    const char* name;
    Bytes file;
  };
  Bytes allFF(kFileBytes, 0xFF);
  PutText(allFF, test_support::kSignatureOffset, "M305");
  Bytes allZero(kFileBytes, 0x00);
  PutText(allZero, test_support::kSignatureOffset, "M305");
  Bytes advanced = ProjectWithStoredKeys();
  PutUint32(advanced, kModeOffset, 1);
  Bytes modeTwo = NewProjectFile(13);
  PutUint32(modeTwo, kModeOffset, 2);
  Bytes extremes = NewProjectFile(0);
  for (std::size_t i = 0; i < 7; ++i) {
    PutUint32(extremes, kTableBytes + 4 * i, i % 2 ? 0x80000000u : 0x7FFFFFFFu);
  }
  PutUint32(extremes, kModeOffset, 0xFFFFFFFF);
  const Edge edges[] = {
      {"all FF", allFF},        {"all zero", allZero},        {"stored keys, mode 1", advanced},
      {"mode word 2", modeTwo}, {"int32 extremes", extremes}, {"new project", NewProjectFile(2)},
  };
  TempDir dir;
  for (const Edge& edge : edges) {
    SCOPED_TRACE(edge.name);
    WriteFileBytes(dir.file("in.qfe"), edge.file);
    ASSERT_EQ(RunCli({"export", dir.file("in.qfe"), "-o", dir.file("in.json")}).exitCode, 0);
    ASSERT_EQ(RunCli({"import", dir.file("in.json"), "-o", dir.file("out.qfe")}).exitCode, 0);
    EXPECT_EQ(FirstDifference(edge.file, ReadFileBytes(dir.file("out.qfe"))), "");
  }
}

}  // namespace
}  // namespace qf40::cli_test
