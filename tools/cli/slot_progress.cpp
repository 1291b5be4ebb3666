/*
 * Formats upload progress against kSlotCount: a count that can be right-aligned, and a bar whose
 * filled share rounds down.
 */
#include "slot_progress.h"

#include "model/key_record.h"

namespace qf40::cli {

QString SlotCount(int acknowledged, int countWidth) {
  return QStringLiteral("%1/%2").arg(acknowledged, countWidth).arg(kSlotCount);
}

QString SlotsAcknowledged(int acknowledged) {
  return QStringLiteral("slots acknowledged: ") + SlotCount(acknowledged);
}

QString SlotBar(int acknowledged, int width) {
  // With width 20, half the slots acknowledged fills 10 places.
  const int filled = acknowledged * width / kSlotCount;
  return QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
         QString(width - filled, QLatin1Char('-')) + QLatin1Char(']');
}

}  // namespace qf40::cli
