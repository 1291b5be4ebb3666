// A project for upload tests and the frames an editor sends for it, built from the wire
// description independently of the model library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "support/bytes.h"

namespace qf40::cli_test {

inline constexpr std::size_t kFrame = 116;

// A 3 x 4 project with keys 1 and 5 in use, slot 7 marked 0xFF and a header byte no template
// has; `modeWord` 0 is ordinary, 1 advanced.
test_support::Bytes Project(std::uint32_t modeWord);

// The frames an editor sends for `file`: an ordinary file's header is its layout's template,
// every other keeps its own; slot 63 carries the panel's answer bytes; only an advanced file
// sends the "OFF" and "2 ON" box values.
test_support::Bytes ExpectedFrames(const test_support::Bytes& file, bool advanced, bool ordinary);

}  // namespace qf40::cli_test
