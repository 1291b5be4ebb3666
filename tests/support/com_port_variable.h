// Points COM<n> at a device (QF40_COM<n>) for the life of the object.
#pragma once

#include <optional>
#include <string>

namespace qf40::test_support {

class ComPortVariable {
 public:
  ComPortVariable(int portNumber, const std::string& path);
  ~ComPortVariable();
  ComPortVariable(const ComPortVariable&) = delete;
  ComPortVariable& operator=(const ComPortVariable&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

}  // namespace qf40::test_support
