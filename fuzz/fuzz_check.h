// A broken promise in a fuzz entry: say which one and stop, so that libFuzzer keeps the input
// and the replay test fails on it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace qf40::fuzz {

inline void Check(bool holds, const char* promise) {
  if (holds) return;
  std::fprintf(stderr, "broken: %s\n", promise);
  std::abort();
}

}  // namespace qf40::fuzz
