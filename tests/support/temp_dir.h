// A fresh folder of its own for each test, removed with everything in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qf40::test_support {

class TempDir {
 public:
  TempDir();
  ~TempDir();  // gives back rights a test took away, then removes the folder
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> entries() const;  // names in the folder, sorted

 private:
  std::filesystem::path path_;
};

}  // namespace qf40::test_support
