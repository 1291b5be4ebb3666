/*
 * Sums utf8proc's per-character column widths over the text's code points, so wide characters
 * count two.
 */
#include "terminal_width.h"

#include <utf8proc.h>
#include <QList>

namespace qf40::cli {

int TerminalWidth(const QString& text) {
  int width = 0;
  for (const char32_t c : text.toUcs4()) {
    width += utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
  }
  return width;
}

}  // namespace qf40::cli
