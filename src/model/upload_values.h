// What an upload's slot frames take from outside the table: the three global-value boxes, and
// whether the project sends two of them.
#pragma once

#include <array>
#include <cstdint>

#include "model/project_document.h"

namespace qf40 {

// The three global-value boxes of the window ("1 ON", "OFF", "2 ON") as bytes, read when the
// upload starts.
struct BoxValues {
  std::uint8_t onValue1 = 255;
  std::uint8_t offValue = 255;
  std::uint8_t onValue2 = 255;
};

struct SlotFrameValues {
  BoxValues boxes;
  // Only an advanced project sends "OFF" and "2 ON" from the boxes; every other sends 1 and 1.
  bool uploadsBoxValues = false;
};

// The boxes "1 ON", "OFF" and "2 ON" in that order, each read as NumberBoxInt reads it.
using BoxNumbers = std::array<std::int32_t, 3>;

// The values every slot frame of `document`'s upload carries, with the boxes standing at `boxes`.
SlotFrameValues UploadFrameValues(const ProjectDocument& document, const BoxNumbers& boxes);

}  // namespace qf40
