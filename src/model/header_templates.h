// The built-in panel header records, one per layout.
#pragma once

#include <string_view>

#include "model/key_record.h"

namespace qf40 {

inline constexpr std::string_view kPanelIdentity = "KVX C-M305";
inline constexpr std::string_view kFileSignature = "M305";  // characters 7..10 of the identity

KeyRecord HeaderTemplate(int layout);

// Template `layout` over slot 63, all 214 bytes.
void ApplyHeaderTemplate(KeyTable& table, int layout);

}  // namespace qf40
