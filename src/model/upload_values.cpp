/*
 * Builds an upload's slot-frame values from the three box numbers, each converted by
 * NumberBoxByte, and the document's UploadsBoxValues flag.
 */
#include "model/upload_values.h"

#include "model/hex_text.h"

namespace qf40 {

SlotFrameValues UploadFrameValues(const ProjectDocument& document, const BoxNumbers& boxes) {
  return {{NumberBoxByte(boxes[0]), NumberBoxByte(boxes[1]), NumberBoxByte(boxes[2])},
          document.UploadsBoxValues()};
}

}  // namespace qf40
