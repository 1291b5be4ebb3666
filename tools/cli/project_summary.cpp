/*
 * Fills the info report from a load. The verdict and how far the file was read are set always; the
 * header's layout, key map groups and model byte, and each in-use key slot's name and transmit
 * count, only for an accepted load.
 */
#include "project_summary.h"

#include "model/layouts.h"
#include "model/record_lifecycle.h"

namespace qf40::cli {

bool ModeWordRead(const LoadedProject& loaded) {
  // More bytes read than the offset means the load reached at least the first byte of that part.
  return loaded.verdict != LoadVerdict::CannotOpen && loaded.bytesRead > kFileModeOffset;
}

bool SignatureRead(const LoadedProject& loaded) {
  return loaded.verdict != LoadVerdict::CannotOpen && loaded.bytesRead > kSignatureOffset;
}

ProjectSummary SummarizeProject(const LoadedProject& loaded) {
  ProjectSummary summary;
  summary.accepted = loaded.accepted();
  summary.verdict = DescribeVerdict(loaded);
  summary.modeWordRead = ModeWordRead(loaded);
  summary.signatureRead = SignatureRead(loaded);
  if (!summary.accepted) return summary;

  const ConstRecordView header = loaded.table.record(kHeaderSlot);
  summary.layout = RecognizeLayout(header);
  summary.keyMapGroups = CountKeyMapGroups(header);
  summary.modelByte = header[header::kModelByte];
  for (int slot = 0; slot < kKeySlotCount; ++slot) {
    const ConstRecordView record = loaded.table.record(slot);
    if (!IsInUse(record)) continue;
    summary.keysInUse.push_back(
        {slot, ReadKeyName(record), record[field::kDataBytes + kTxCountCell]});
  }
  return summary;
}

}  // namespace qf40::cli
