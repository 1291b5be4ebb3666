/*
 * Makes a uniquely named folder under the system temporary directory with mkdtemp, which fills in
 * the XXXXXX. On destruction it gives the owner full rights on the folder and everything below it,
 * then removes it, so files a test made read-only do not stop the removal.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <stdexcept>

namespace qf40::test_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "qf40-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

// Errors land in one ignored error_code because a destructor must not throw; the walk stops at the
// first error.
TempDir::~TempDir() {
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::recursive_directory_iterator it(path_, ignored);
  for (; !ignored && it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_symlink(ignored)) continue;  // never change rights outside the folder
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::vector<std::string> TempDir::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace qf40::test_support
