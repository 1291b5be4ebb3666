// Names parameterised cases after their `name` member:
//   INSTANTIATE_TEST_SUITE_P(Files, FileExitCodes, ValuesIn(kCases), CaseName{});
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace qf40::test_support {

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& tested) const {
    return std::string(tested.param.name);
  }
};

}  // namespace qf40::test_support
