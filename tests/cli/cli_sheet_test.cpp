// qf40-cli sheet: the key sheet as a PDF from a project file or its JSON text, to a file or to
// stdout, without a display; refusals and usage errors write nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "cli/cli_runner.h"
#include "cli/project_fixtures.h"
#include "support/bytes.h"
#include "support/panel_oracle.h"
#include "support/shell_output.h"
#include "support/temp_dir.h"

namespace qf40::cli_test {
using namespace test_support;
namespace {

// Extracts the PDF's text with pdftotext in raw mode, written to stdout, for substring checks.
std::string PdfText(const std::string& pdf) {
  return ShellOutput("pdftotext -raw '" + pdf + "' -");
}

// An environment variable set for one test and put back after it.
class ScopedVariable {
 public:
  // Saves any current value before changing it; a null value unsets the variable, and the tool
  // spawned afterwards inherits the change.
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  // Restores the saved value, or unsets the variable when there was none, so later tests see the
  // environment as it was.
  ~ScopedVariable() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  // Points at the caller's string, which must outlive this object; here every name is a string
  // literal.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(Sheet, PdfOfAProjectFileNamesItsKeys) {
  TempDir dir;
  WriteFileBytes(dir.file("site.qfe"), ProjectWithStoredKeys());
  // A fixed SOURCE_DATE_EPOCH makes the sheet's date predictable, so the date line below can be
  // matched exactly.
  const ScopedVariable epoch("SOURCE_DATE_EPOCH", "1765843200");  // 2025-12-16
  const CliResult result = RunCli({"sheet", dir.file("site.qfe"), "-o", dir.file("site.pdf")});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, "");
  const std::string text = PdfText(dir.file("site.pdf"));
  // Each string must appear somewhere in the extracted text; the last one is the page footer of a
  // one-page sheet.
  for (const char* expected : {"檔案 site.qfe", "面板 M305 3 x 4", "製作日期 2025-12-16",
                               "1 開燈 10 20 30", "第 1 頁，共 1 頁"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
}

TEST(Sheet, StdoutAndJsonTextGiveTheSameSheet) {
  TempDir dir;
  WriteFileBytes(dir.file("site.qfe"), ProjectWithStoredKeys());
  ASSERT_EQ(RunCli({"sheet", dir.file("site.qfe"), "-o", dir.file("file.pdf")}).exitCode, 0);

  const CliResult toStdout = RunCli({"sheet", dir.file("site.qfe"), "-o", "-"});
  ASSERT_EQ(toStdout.exitCode, 0) << toStdout.err;
  // rfind from position 0 checks only that the output begins with the PDF header.
  ASSERT_EQ(toStdout.out.rfind("%PDF-", 0), 0u);
  WriteFileBytes(dir.file("stdout.pdf"), ToBytes(toStdout.out));
  EXPECT_EQ(PdfText(dir.file("stdout.pdf")), PdfText(dir.file("file.pdf")));

  ASSERT_EQ(RunCli({"export", dir.file("site.qfe"), "-o", dir.file("site.json")}).exitCode, 0);
  ASSERT_EQ(RunCli({"sheet", dir.file("site.json"), "-o", dir.file("json.pdf")}).exitCode, 0);
  std::string fromJson = PdfText(dir.file("json.pdf"));
  // The sheet names its source file, so the two sheets differ only there; replacing "site.json" (9
  // characters) with "site.qfe" must make the texts equal.
  const std::size_t name = fromJson.find("site.json");
  ASSERT_NE(name, std::string::npos);
  fromJson.replace(name, 9, "site.qfe");
  EXPECT_EQ(fromJson, PdfText(dir.file("file.pdf")));
}

TEST(Sheet, AllKeysAndLetterPaper) {
  TempDir dir;
  WriteFileBytes(dir.file("site.qfe"), ProjectWithStoredKeys());
  // --all-keys also lists keys not in use, and --paper letter changes the page size.
  ASSERT_EQ(RunCli({"sheet", dir.file("site.qfe"), "-o", dir.file("all.pdf"), "--all-keys",
                    "--paper", "letter"})
                .exitCode,
            0);
  const std::string text = PdfText(dir.file("all.pdf"));
  EXPECT_NE(text.find("63 未使用"), std::string::npos);
  // Letter paper is 8.5 x 11 inches, which pdfinfo reports as 612 x 792 points.
  EXPECT_NE(ShellOutput("pdfinfo '" + dir.file("all.pdf") + "'").find("612 x 792"),
            std::string::npos);
}

// Only the sheet starts Qt's GUI, and it never asks for a display.
TEST(Sheet, RunsWithoutADisplay) {
  TempDir dir;
  WriteFileBytes(dir.file("site.qfe"), ProjectWithStoredKeys());
  // Both display variables are removed and the platform is forced to xcb, so the tool would fail
  // if it tried to open a display.
  const ScopedVariable display("DISPLAY", nullptr);
  const ScopedVariable wayland("WAYLAND_DISPLAY", nullptr);
  const ScopedVariable platform("QT_QPA_PLATFORM", "xcb");
  const CliResult result = RunCli({"sheet", dir.file("site.qfe"), "-o", dir.file("s.pdf")});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(std::filesystem::exists(dir.file("s.pdf")));
  // info must also succeed with no display.
  EXPECT_EQ(RunCli({"info", dir.file("site.qfe")}).exitCode, 0);
}

TEST(Sheet, RefusalsAndUsageErrorsWriteNothing) {
  TempDir dir;
  WriteFileBytes(dir.file("site.qfe"), ProjectWithStoredKeys());
  Bytes shortFile = ProjectWithStoredKeys();
  shortFile.resize(100);
  WriteFileBytes(dir.file("short.qfe"), shortFile);
  const std::string out = dir.file("out.pdf");
  struct SheetCase {
    std::vector<std::string> args;
    int exitCode;
    const char* says;
  };
  // The exit 2 cases are usage errors: no -o, an unknown paper and no input. The exit 1 cases are
  // inputs that were refused or an output folder that is missing.
  const std::vector<SheetCase> cases = {
      {{"sheet", dir.file("site.qfe")}, 2, "no output named"},
      {{"sheet", dir.file("site.qfe"), "-o", out, "--paper", "b5"}, 2, "unknown paper 'b5'"},
      {{"sheet", "-o", out}, 2, "Usage: qf40-cli sheet"},
      {{"sheet", dir.file("short.qfe"), "-o", out}, 1, "no sheet written"},
      {{"sheet", dir.file("missing.qfe"), "-o", out}, 1, "no sheet written"},
      {{"sheet", dir.file("site.qfe"), "-o", dir.file("no/such/folder.pdf")}, 1, "not written"},
  };
  for (const SheetCase& c : cases) {
    const CliResult result = RunCli(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.says;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    // Every case shares out, so a case that wrote it would also fail every case after it.
    EXPECT_FALSE(std::filesystem::exists(out)) << c.says;
  }
}

}  // namespace
}  // namespace qf40::cli_test
