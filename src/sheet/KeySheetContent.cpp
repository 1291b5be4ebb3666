// What the key sheet says about a project: its header and a row per key, from the document.
#include <QStringList>
#include <algorithm>
#include <span>
#include <string_view>

#include "model/cell_text.h"
#include "model/key_fields.h"
#include "model/layouts.h"
#include "model/line_settings.h"
#include "model/list_items.h"
#include "model/send_mode.h"
#include "qf40_version.h"
#include "sheet/KeySheet.h"
#include "sheet/SheetTexts.h"
#include "text/Cp950.h"

namespace sheet {
namespace {

using qf40::ConstRecordView;

// Data cells of the record's fields.
constexpr int kTxDataCell = 1;
// CountOf caps the TX count at this, so a count byte above 47 still reads only cells 1 through 47.
constexpr int kTxCells = 47;  // 1..47, the two beyond the count's reach included
// Each reply row reads at most kRxCells data cells from its data cell, with its link cell after
// them: row 1 uses data cells 49 to 63 and link cell 65.
constexpr int kRxData1Cell = 49;
constexpr int kRxLink1Cell = 65;
constexpr int kRxData2Cell = 67;
constexpr int kRxLink2Cell = 83;
constexpr int kRxCells = 15;
// The schedule and delay cells are shown by TimeAndLink as plain decimal numbers.
constexpr int kScheduleTimeCell = 84;
constexpr int kScheduleLinkCell = 85;
constexpr int kDelayLinkCell = 87;
constexpr int kDelayTimeCell = 94;
// A cell holding 0xFF is blank: no bytes for a count, no number for a time or link, no relay or
// send mode.
constexpr std::uint8_t kEmpty = 0xFF;
// The option code value for which the reply column starts with kRxUp.
constexpr std::uint8_t kRxUpOption = 3;

// Maps a data cell number to its byte in the record through qf40::DataCellOffset; callers pass
// only the cell numbers defined above.
std::uint8_t Cell(ConstRecordView record, int cell) {
  return record[qf40::DataCellOffset(cell)];
}

// Only a kInUse byte of exactly 1 counts as in use; every other value, 0xFF included, reads as
// unused.
bool InUse(ConstRecordView record) {
  return record[qf40::field::kInUse] == 1;
}

// The qf40 caption tables and the package version are UTF-8 C strings.
QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

// A list caption without its English gloss: "無 (None)" -> "無".
QString ShortCaption(const QString& text) {
  // Cuts at the first space that is followed by an opening parenthesis; a caption with none comes
  // back whole.
  const qsizetype gloss = text.indexOf(QStringLiteral(" ("));
  return gloss < 0 ? text : text.left(gloss);
}

template <std::size_t N>
QString ItemCaption(const std::array<const char*, N>& items, int item) {
  // An item out of range, such as -1 for no selection, gives an empty string, which
  // LineSettingsText then drops.
  if (item < 0 || static_cast<std::size_t>(item) >= N) return {};
  return Utf8(items[static_cast<std::size_t>(item)]);
}

QString KeyName(ConstRecordView record) {
  // The name field is kKeyNameSize bytes long and need not be NUL-terminated.
  const auto* name = reinterpret_cast<const char*>(record.data() + qf40::field::kKeyName);
  const std::string_view bytes(name, qf40::kKeyNameSize);
  // The text ends at the first NUL or after kKeyNameMaxText bytes, whichever comes first: with no
  // NUL, find returns npos and min picks the cap.
  return qf40::text::FromCp950(bytes.substr(0, std::min(bytes.find('\0'), qf40::kKeyNameMaxText)));
}

// "41 42 0D" and, on the next line, the printable characters with a dot for each other byte.
QString BytesWithCharacters(ConstRecordView record, int firstCell, int count) {
  QStringList hex;
  QString characters;
  // The cells are read in order from firstCell, so count must keep the range inside the field.
  for (int cell = firstCell; cell < firstCell + count; ++cell) {
    const std::uint8_t value = Cell(record, cell);
    // Each byte as two upper-case, zero-padded hex digits: 0x0D gives "0D".
    hex << QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    // Only 0x20 to 0x7E show as themselves; control bytes and bytes of 0x80 and above show as a
    // middle dot, so 0x41 0x42 0x0D gives "AB·".
    characters += value >= 0x20 && value < 0x7F ? QChar(value) : QChar(u'·');
  }
  // The newline is turned into a line separator by the page layout, so the characters sit under
  // the hex.
  return hex.join(QLatin1Char(' ')) + QStringLiteral("\n「") + characters + QStringLiteral("」");
}

// A count cell's byte as the number of bytes it counts; an empty cell counts none.
int CountOf(ConstRecordView record, int countCell, int most) {
  const std::uint8_t count = Cell(record, countCell);
  // A count of 200 with most 15 reads 15 cells.
  return count == kEmpty ? 0 : std::min<int>(count, most);
}

QString TxText(ConstRecordView record) {
  const int count = CountOf(record, qf40::kTxCountCell, kTxCells);
  // No bytes leaves the cell empty rather than printing an empty pair of brackets.
  return count == 0 ? QString() : BytesWithCharacters(record, kTxDataCell, count);
}

QString Number(ConstRecordView record, int cell) {
  const std::uint8_t value = Cell(record, cell);
  // The byte in decimal: 0x0C gives "12".
  return value == kEmpty ? QString() : QString::number(value);
}

QString ReplyRow(ConstRecordView record, int row, int countCell, int dataCell, int linkCell) {
  const int count = CountOf(record, countCell, kRxCells);
  const QString link = Number(record, linkCell);
  if (count == 0 && link.isEmpty()) return {};
  QString text = QStringLiteral("%1: ").arg(row);
  text += count == 0 ? QStringLiteral("—") : BytesWithCharacters(record, dataCell, count);
  // The link follows the bytes after an ideographic space, on the same line as the last text.
  if (!link.isEmpty()) text += QStringLiteral("　%1 %2").arg(text::kLink, link);
  return text;
}

QString ReplyText(ConstRecordView record) {
  QStringList parts;
  // Option code 3 puts the RX / UP marker on its own line above the reply rows.
  if (record[qf40::field::kOptionCode] == kRxUpOption) parts << text::kRxUp;
  for (const QString& row :
       {ReplyRow(record, 1, qf40::kRxCount1Cell, kRxData1Cell, kRxLink1Cell),
        ReplyRow(record, 2, qf40::kRxCount2Cell, kRxData2Cell, kRxLink2Cell)}) {
    if (!row.isEmpty()) parts << row;
  }
  // Empty when there is no marker and neither row prints.
  return parts.join(QLatin1Char('\n'));
}

// "時間 5\n連結 12", leaving out what is empty.
QString TimeAndLink(ConstRecordView record, int timeCell, int linkCell) {
  QStringList parts;
  if (const QString time = Number(record, timeCell); !time.isEmpty())
    parts << QStringLiteral("%1 %2").arg(text::kTime, time);
  if (const QString link = Number(record, linkCell); !link.isEmpty())
    parts << QStringLiteral("%1 %2").arg(text::kLink, link);
  return parts.join(QLatin1Char('\n'));
}

QString RelayText(std::uint8_t code) {
  // A code outside kRelayItems shows as the raw code in parentheses, for example "(9)".
  if (code == kEmpty) return {};
  const QString caption = ItemCaption(qf40::kRelayItems, code);
  return caption.isEmpty() ? text::kUnknownValue.arg(code) : caption;
}

QString SendModeText(std::uint8_t code) {
  if (code == kEmpty) return {};
  // SendModeItem gives a negative item for a code it does not know, which shows as the raw code.
  const int item = qf40::SendModeItem(code);
  return item < 0 ? text::kUnknownValue.arg(code)
                  : QString::fromStdString(qf40::SendModeCaption(item));
}

// "9600, 無, 8 bits, 1 bit"
QString LineSettingsText(const qf40::LineSettingsLists& lists) {
  QStringList parts;
  parts << ItemCaption(qf40::kBaudItems, lists.baud);
  // A parity list without a selection reads as none.
  parts << ShortCaption(ItemCaption(qf40::kParityItems, std::max(lists.parity, 0)));
  parts << ItemCaption(qf40::kDataBitItems, lists.dataBits);
  parts << ItemCaption(qf40::kStopBitItems, lists.stopBits);
  // Captions that came back empty are dropped with their separators, so a missing baud leaves "無,
  // 8 bits, 1 bit".
  parts.removeAll(QString());
  return parts.join(QStringLiteral(", "));
}

// Copies only the four line-setting choices from the project settings, in the form
// LineSettingsText and EncodeLineSettingsByte take.
qf40::LineSettingsLists ListsOfSettings(const qf40::ProjectSettings& settings) {
  return {.baud = settings.baud,
          .parity = settings.parity,
          .dataBits = settings.dataBits,
          .stopBits = settings.stopBits};
}

QString KeyLineSettings(std::uint8_t value, std::uint8_t projectValue) {
  // A key whose byte equals the project's encoded line settings leaves the column blank; only a
  // key that differs from the project gets it filled.
  if (value == projectValue) return {};
  const qf40::DecodedLineSettings decoded = qf40::DecodeLineSettingsByte(value);
  const QString text = LineSettingsText({.baud = decoded.baud,
                                         .parity = decoded.parity.value_or(-1),
                                         .dataBits = decoded.dataBits,
                                         .stopBits = decoded.stopBits});
  // The captions, then the raw byte in hex on a line of its own: a byte 0x0A adds "(0x0A)".
  return QStringLiteral("%1\n(0x%2)")
      .arg(text, QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper());
}

KeyRow RowOf(ConstRecordView record, int slot, std::uint8_t projectLine) {
  KeyRow row;
  // Slots count from 0 and key numbers from 1: slot 0 prints as key 1.
  row.number = slot + 1;
  row.inUse = InUse(record);
  // An unused record shows only its number and kUnused; all other columns stay empty.
  if (!row.inUse) {
    row.name = text::kUnused;
    return row;
  }
  row.name = KeyName(record);
  row.tx = TxText(record);
  row.reply = ReplyText(record);
  row.relay = RelayText(record[qf40::field::kRelayCode]);
  row.sendMode = SendModeText(record[qf40::field::kSendMode]);
  row.schedule = TimeAndLink(record, kScheduleTimeCell, kScheduleLinkCell);
  row.delay = TimeAndLink(record, kDelayTimeCell, kDelayLinkCell);
  // projectLine is encoded once by MakeKeySheet and passed to every row.
  row.lineSettings = KeyLineSettings(record[qf40::field::kLineSettings], projectLine);
  return row;
}

// Always six lines in this order; the page layout reserves room for exactly six header lines plus
// the notice.
std::vector<HeaderLine> HeaderOf(const qf40::ProjectSettings& settings, std::optional<int> layout,
                                 const SheetOptions& options) {
  return {
      {text::kFile, options.fileName.isEmpty() ? text::kUnnamed : options.fileName},
      {text::kPanel, layout ? PanelName(*layout) : text::kNoLayout},
      {text::kTransmission, LineSettingsText(ListsOfSettings(settings))},
      {text::kGlobalValues, QStringLiteral("1 ON %1　OFF %2　2 ON %3")
                                .arg(settings.onValue1)
                                .arg(settings.offValue)
                                .arg(settings.onValue2)},
      {text::kMade, options.made.toString(Qt::ISODate)},
      {text::kVersion, QStringLiteral("qf40-editor %1").arg(Utf8(qf40::kPackageVersion))},
  };
}

}  // namespace

// Letter for the listed territories only; every other territory, an unknown one included, gets A4.
Paper PaperForLocale(const QLocale& locale) {
  switch (locale.territory()) {
    case QLocale::UnitedStates:
    case QLocale::Canada:
    case QLocale::Mexico:
    case QLocale::Chile:
    case QLocale::Colombia:
    case QLocale::Philippines:
    case QLocale::Venezuela:
      return Paper::Letter;
    default:
      return Paper::A4;
  }
}

// The model name, then columns by rows: a layout of 4 columns and 3 rows reads "<model> 4 x 3".
QString PanelName(int layout) {
  const qf40::LayoutInfo& info = qf40::Layout(layout);
  return QStringLiteral("%1 %2 x %3")
      .arg(Utf8(qf40::ModelName(info.model)))
      .arg(info.columns)
      .arg(info.rows);
}

KeySheet MakeKeySheet(const qf40::ProjectDocument& document, const qf40::ProjectSettings& settings,
                      const SheetOptions& options) {
  const qf40::KeyTable& table = document.Table();
  KeySheet sheet;
  // The layout is recognized from the header slot's record; when none is recognized the header
  // says kNoLayout and the sheet gets no keypad picture.
  sheet.layout = qf40::RecognizeLayout(table.record(qf40::kHeaderSlot));
  sheet.header = HeaderOf(settings, sheet.layout, options);
  if (options.unsavedChanges) sheet.notice = text::kUnsaved;
  sheet.paper = options.paper;
  // Kept apart from the header for the running title on later pages and the PDF title.
  sheet.fileName = options.fileName.isEmpty() ? text::kUnnamed : options.fileName;

  // One keypad entry per key of the layout, for slots 0 up to its key count, so entry i is the key
  // that KeypadKeyBox draws at index i.
  const int keypadKeys = sheet.layout ? qf40::Layout(*sheet.layout).keyCount : 0;
  for (int slot = 0; slot < keypadKeys; ++slot) {
    const ConstRecordView record = table.record(slot);
    sheet.keypad.push_back({InUse(record), InUse(record) ? KeyName(record) : QString()});
  }

  // The project's settings are encoded once so each key's byte can be compared with them directly.
  const std::uint8_t projectLine = qf40::EncodeLineSettingsByte(ListsOfSettings(settings));
  for (int slot = 0; slot < qf40::kKeySlotCount; ++slot) {
    const ConstRecordView record = table.record(slot);
    // With allKeys every slot gets a row and unused ones are greyed; otherwise only keys in use,
    // so rows may end up empty, which the page painter reports with kNoKeysInUse.
    if (options.allKeys || InUse(record)) sheet.rows.push_back(RowOf(record, slot, projectLine));
  }
  return sheet;
}

}  // namespace sheet
