/*
 * Formats values for qf40-cli output: bytes as hex through HexText, control characters escaped so
 * a name stays on one line, a layout's model and caption, and a load verdict as one word or as a
 * sentence. PrintableBytes reads each byte as the Latin-1 character of the same code and then
 * passes the text through Printable.
 */
#include "cli_text.h"

#include "hex_bytes.h"
#include "model/layouts.h"

namespace qf40::cli {

QString HexBytes(std::span<const std::uint8_t> bytes) {
  return QString::fromStdString(HexText(bytes));
}

QString Printable(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    // Each code below 0x20, and 0x7F, becomes \xNN with two upper-case digits, so a tab (0x09) is
    // written \x09 and DEL is written \x7F.
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
      out += QStringLiteral("\\x") +
             QStringLiteral("%1").arg(c.unicode(), 2, 16, QChar('0')).toUpper();
    } else if (c == '\\') {
      // A backslash is doubled so that a literal \x in a name cannot be read as an escape.
      out += QStringLiteral("\\\\");
    } else {
      out += c;
    }
  }
  return out;
}

QString PrintableBytes(std::span<const std::uint8_t> bytes) {
  QString text;
  for (std::uint8_t b : bytes) text += QChar(b);
  return Printable(text);
}

QString LayoutName(int layout) {
  const LayoutInfo& info = Layout(layout);
  QString caption = info.caption ? QString::fromUtf8(info.caption) : QString();
  // A layout with no caption, or an empty one, is named by its grid: 3 columns and 4 rows give a
  // caption starting "3 x 4".
  if (caption.isEmpty()) {
    caption = QStringLiteral("%1 x %2 按鍵").arg(info.columns).arg(info.rows);
  }
  return QString::fromUtf8(ModelName(info.model)) + ' ' + caption;
}

QString VerdictWord(LoadVerdict verdict) {
  switch (verdict) {
    case LoadVerdict::Accepted:
      return QStringLiteral("accepted");
    case LoadVerdict::CannotOpen:
      return QStringLiteral("cannot-open");
    case LoadVerdict::TooShort:
      return QStringLiteral("too-short");
    case LoadVerdict::WrongSignature:
      return QStringLiteral("wrong-signature");
  }
  // Reached only by a value outside the four named verdicts.
  return QStringLiteral("unknown");
}

}  // namespace qf40::cli

namespace qf40::cli {

QString RefusalText(const LoadedProject& loaded) {
  return QStringLiteral("refused: ") + QString::fromStdString(DescribeVerdict(loaded));
}

}  // namespace qf40::cli
