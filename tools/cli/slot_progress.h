// The words and bar of an upload's progress, shared by the one-panel and the many-panel display.
#pragma once

#include <QString>

namespace qf40::cli {

// "8/64": slots acknowledged out of the whole table; the count right-aligned in `countWidth`.
QString SlotCount(int acknowledged, int countWidth = 0);

// "slots acknowledged: 8/64".
QString SlotsAcknowledged(int acknowledged);

// "[####----]": `width` places, filled in proportion to the slots acknowledged.
QString SlotBar(int acknowledged, int width);

}  // namespace qf40::cli
