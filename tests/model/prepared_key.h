// The line-settings byte the model tests prepare keys with: what the window's start-up lists give.
#pragma once

#include <cstdint>

#include "model/list_items.h"

namespace qf40::model_test {

inline constexpr auto kPrepareWith = static_cast<std::uint8_t>(kStartBaudItem);

}  // namespace qf40::model_test
