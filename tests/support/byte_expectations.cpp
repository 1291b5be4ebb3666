/*
 * SameBytes finds the first difference with std::mismatch. It reports a size difference, the
 * offset in decimal and hex, an optional named place, and the two bytes, with "none" where a range
 * has ended. It then hex-dumps both ranges, from up to 16 bytes before the difference to 32 bytes
 * after it. HexDump prints lines aligned to 16-byte offsets and leaves blank the bytes before
 * `from`.
 */
#include "support/byte_expectations.h"

#include <algorithm>
#include <cstdio>

namespace qf40::test_support {
namespace {

// Bytes per dump line. It is also the amount of context shown before a difference.
constexpr std::size_t kLine = 16;

// Uppercase hex, zero-padded to `width` digits.
std::string Hex(std::size_t value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*zX", width, value);
  return text;
}

}  // namespace

std::string HexDump(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t to) {
  std::string dump;
  to = std::min(to, bytes.size());
  for (std::size_t line = from - from % kLine; line < to; line += kLine) {
    dump += "  " + Hex(line, 5) + ":";
    for (std::size_t i = line; i < line + kLine && i < to; ++i) {
      dump += i < from ? "   " : " " + Hex(bytes[i], 2);
    }
    dump += '\n';
  }
  return dump;
}

::testing::AssertionResult SameBytes(std::span<const std::uint8_t> actual,
                                     std::span<const std::uint8_t> expected,
                                     const PlaceOfOffset& place) {
  const auto [a, e] = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  // Success needs equal lengths as well as equal bytes.
  if (a == actual.end() && e == expected.end()) return ::testing::AssertionSuccess();

  // When `actual` is a prefix of `expected`, `at` is actual.size().
  const auto at = static_cast<std::size_t>(a - actual.begin());
  auto failure = ::testing::AssertionFailure();
  if (actual.size() != expected.size()) {
    failure << actual.size() << " bytes instead of " << expected.size() << "; ";
  }
  failure << "first difference at byte " << at << " (0x" << Hex(at, 1);
  if (place) failure << ", " << place(at);
  failure << "): ";
  failure << (a == actual.end() ? "none" : "0x" + Hex(*a, 2)) << " instead of "
          << (e == expected.end() ? "none" : "0x" + Hex(*e, 2));
  // Subtracts at most `at`, so it cannot wrap: at 5 gives 0 and at 40 gives 24.
  const std::size_t from = at - std::min(at, kLine);
  // Each dump's end is clipped to its own range inside HexDump.
  failure << "\nactual:\n" << HexDump(actual, from, at + 2 * kLine);
  failure << "expected:\n" << HexDump(expected, from, at + 2 * kLine);
  return failure;
}

}  // namespace qf40::test_support
