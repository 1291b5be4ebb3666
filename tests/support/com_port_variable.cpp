/*
 * Sets QF40_COM<n> to a device path for the object's lifetime. The destructor puts back the
 * earlier value, or removes the variable if there was none.
 */
#include "support/com_port_variable.h"

#include <cstdlib>

namespace qf40::test_support {

ComPortVariable::ComPortVariable(int portNumber, const std::string& path)
    : name_("QF40_COM" + std::to_string(portNumber)) {
  // The old value is copied because setenv may invalidate the pointer that getenv returned.
  if (const char* old = std::getenv(name_.c_str())) previous_ = old;
  ::setenv(name_.c_str(), path.c_str(), 1);
}

ComPortVariable::~ComPortVariable() {
  if (previous_) {
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

}  // namespace qf40::test_support
