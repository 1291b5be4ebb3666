// import and diff under a memory limit: a text far larger or more crowded than any export is
// refused with a clear reason (FILE: problem, exit 1) instead of running out of memory.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_runner.h"
#include "cli/project_fixtures.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
using namespace test_support;
namespace {

// Far below what the tool used to take for one crowded text (823 MiB for a 16 MiB array), and
// well above what it needs for a real project.
constexpr std::size_t kAddressSpace = 512u << 20;
constexpr std::size_t kTextLimit = 1u << 20;

// gcc says so by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
constexpr bool kUnderSanitizer =
    __has_feature(address_sanitizer) || __has_feature(thread_sanitizer);
#else
constexpr bool kUnderSanitizer = false;
#endif

// `text` repeated and cut to exactly `size` bytes, inside one array.
std::string ArrayOf(const std::string& item, std::size_t size) {
  std::string text = "[";
  while (text.size() + item.size() + 1 < size) text += item + ",";
  text += item;
  text.resize(size - 1, ' ');
  return text + "]";
}

struct Case {
  const char* name;
  std::string text;
  int exitCode;
  const char* says;  // in the message on stderr; nothing when the import succeeds
};

class JsonLimits : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (kUnderSanitizer) {
      GTEST_SKIP() << "a sanitizer reserves terabytes of address space; no limit can hold it";
    }
  }
};

TEST_P(JsonLimits, ImportAndDiffStayWithinMemory) {
  const Case& c = GetParam();
  TempDir dir;
  const std::string json = dir.file("site.json");
  WriteFileBytes(json, Bytes(c.text.begin(), c.text.end()));
  WriteFileBytes(dir.file("base.qfe"), ProjectWithStoredKeys());

  const CliResult imported =
      RunCliWithin({"import", json, "-o", dir.file("out.qfe")}, kAddressSpace);
  EXPECT_EQ(imported.exitCode, c.exitCode) << imported.err;
  const CliResult diffed = RunCliWithin({"diff", dir.file("base.qfe"), json}, kAddressSpace);
  if (c.exitCode == 0) {
    EXPECT_EQ(diffed.exitCode, 0) << diffed.err;
    return;
  }
  EXPECT_EQ(diffed.exitCode, 2) << diffed.err;
  for (const CliResult& r : {imported, diffed}) {
    EXPECT_NE(r.err.find("site.json"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

// {"f0":0,"f1":0,...} cut to at most `size` bytes.
std::string ObjectOfFields(std::size_t size) {
  std::string text = "{\"f0\":0";
  for (int n = 1;; ++n) {
    const std::string member = ",\"f" + std::to_string(n) + "\":0";
    if (text.size() + member.size() + 1 > size) break;
    text += member;
  }
  return text + "}";
}

std::string Padded(std::size_t size) {
  std::string text = StoredKeysExport();
  text.resize(size, ' ');
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, JsonLimits,
    ::testing::Values(
        Case{"ExportJustUnderTheLimit", Padded(kTextLimit), 0, ""},
        Case{"ExportJustOverTheLimit", Padded(kTextLimit + 1), 1, "larger than 1024 KiB"},
        Case{"ArrayOfNumbers", ArrayOf("0", kTextLimit), 1, "more than 50000 values"},
        Case{"ArrayOfEmptyObjects", ArrayOf("{}", kTextLimit), 1, "more than 50000 values"},
        Case{"ArrayOfEmptyStrings", ArrayOf("\"\"", kTextLimit), 1, "more than 50000 values"},
        Case{"ObjectOfManyFields", ObjectOfFields(kTextLimit), 1, "more than 50000 values"},
        Case{"DeepNesting", std::string(kTextLimit, '['), 1, "nested deeper than 64"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace qf40::cli_test
