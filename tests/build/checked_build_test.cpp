// The checking builds (Debug and the sanitizer builds) stop on an index out of range of a
// standard container instead of reading past its end.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <span>
#include <vector>

namespace {

// Opaque to the optimiser, so the index is only known at run time.
std::size_t Index(std::size_t value) {
  volatile std::size_t opaque = value;
  return opaque;
}

#ifdef _GLIBCXX_ASSERTIONS
constexpr bool kChecked = true;
#else
constexpr bool kChecked = false;
#endif

TEST(CheckedBuild, IndexPastTheEndTraps) {
  if (!QF40_CHECKING_BUILD) GTEST_SKIP() << "container checks are on in Debug and sanitizer builds";
  ASSERT_TRUE(kChecked) << "this checking build lacks _GLIBCXX_ASSERTIONS";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::array<int, 4> table{};
  std::vector<int> list(4);
  const std::span<int> view(list);
  EXPECT_DEATH(table[Index(4)] = 1, "");
  EXPECT_DEATH(list[Index(4)] = 1, "");
  EXPECT_DEATH(view[Index(4)] = 1, "");
  table[Index(3)] = 1;  // the last element is fine
  EXPECT_EQ(table[3], 1);
}

}  // namespace
