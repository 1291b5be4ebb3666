// Lays the key sheet out on pages: the header and keypad on page 1, then the key table, whose
// rows never split and whose heading row starts every page. Measures in points, paints in the
// device's units.
#include "sheet/KeySheetPages.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <algorithm>
#include <array>

#include "app/artwork/Artwork.h"
#include "model/layouts.h"
#include "sheet/SheetTexts.h"

namespace sheet {
namespace {

// Page furniture, in points.
constexpr qreal kMargin = 40;
constexpr qreal kTitleHeight = 26;
constexpr qreal kHeaderLineHeight = 14;
constexpr qreal kHeaderLabelWidth = 62;
// The keypad picture is scaled so that its height is exactly this many points.
constexpr qreal kKeypadHeight = 300;
constexpr qreal kGap = 10;
constexpr qreal kFooterHeight = 18;
// Later pages carry only the title and file name, in this height, above the table.
constexpr qreal kRunningTitleHeight = 18;
// Applied on every side of each cell, both when measuring and when painting.
constexpr qreal kCellPadding = 2.5;
constexpr qreal kTableTextSize = 7.5;

// A CJK font Qt embeds as a subset, so a reader without it still shows the names.
const QString kSheetFontFamily = QStringLiteral("WenQuanYi Zen Hei");

// Every text on the sheet goes through this font except the key labels, which set their own pixel
// size.
QFont SheetFont(qreal pointSize, QFont::Weight weight = QFont::Normal) {
  QFont font(kSheetFontFamily);
  font.setPointSizeF(pointSize);
  font.setWeight(weight);
  // Metrics free of screen hinting: the same layout at every resolution.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

// A table column: its heading, its share of the table width and the KeyRow field it shows; a null
// field stands for the key number, given by NumberText.
struct Column {
  const QString* heading;
  qreal width;  // share of the table's width, the shares add up to 1
  QString KeyRow::*text;
};

QString NumberText(const KeyRow& row) {
  return QString::number(row.number);
}

// The shares add up to exactly 1.0: on A4 the page is about 595 pt wide, the table 515 pt, and the
// TX column about 111 pt.
const std::array<Column, 9> kColumns = {{
    {&text::kColumnKey, 0.045, nullptr},
    {&text::kColumnName, 0.14, &KeyRow::name},
    {&text::kColumnTx, 0.215, &KeyRow::tx},
    {&text::kColumnReply, 0.18, &KeyRow::reply},
    {&text::kColumnRelay, 0.085, &KeyRow::relay},
    {&text::kColumnSendMode, 0.08, &KeyRow::sendMode},
    {&text::kColumnSchedule, 0.07, &KeyRow::schedule},
    {&text::kColumnDelay, 0.07, &KeyRow::delay},
    {&text::kColumnLine, 0.115, &KeyRow::lineSettings},
}};

QString CellText(const KeyRow& row, const Column& column) {
  // Only the key column has no field, so the key number is made from row.number here.
  return column.text ? row.*(column.text) : NumberText(row);
}

// A cell's text laid out in lines: broken at spaces (hex bytes stay whole, CJK breaks between
// characters), anywhere only where a word is wider than the cell. Measured and drawn alike.
class CellLayout {
 public:
  CellLayout(const QString& text, const QFont& font, QPaintDevice* device, qreal width)
      : layout_(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font, device) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_.setTextOption(option);
    layout_.beginLayout();
    // Lines are stacked top to bottom, each at the full width; height_ sums their heights in the
    // device's units, since the layout is bound to `device`.
    for (QTextLine line = layout_.createLine(); line.isValid(); line = layout_.createLine()) {
      line.setLineWidth(width);
      line.setPosition(QPointF(0, height_));
      height_ += line.height();
    }
    layout_.endLayout();
  }
  // An empty text counts as no height.
  qreal Height() const { return layout_.text().isEmpty() ? 0 : height_; }
  void Draw(QPainter& painter, QPointF topLeft) const { layout_.draw(&painter, topLeft); }

 private:
  QTextLayout layout_;
  qreal height_ = 0;
};

// Sizes in points, turned into device units where painted.
class Measure {
 public:
  // At the 600 dpi KeySheetPdf uses, one point is 600 / 72 = 8.33 units.
  explicit Measure(QPagedPaintDevice& device)
      : device_(device), unitsPerPoint_(device.logicalDpiY() / 72.0) {}

  qreal Units(qreal points) const { return points * unitsPerPoint_; }
  QRectF Units(const QRectF& points) const {
    return {Units(points.x()), Units(points.y()), Units(points.width()), Units(points.height())};
  }
  // The height of `text` wrapped to `width` points, in points.
  qreal TextHeight(const QFont& font, const QString& text, qreal width) const {
    if (text.isEmpty()) return 0;
    // Laid out in device units at the width converted from points and divided back, so measuring
    // and painting break each cell's lines at the same places.
    return CellLayout(text, font, &device_, Units(width)).Height() / unitsPerPoint_;
  }

 private:
  QPagedPaintDevice& device_;
  qreal unitsPerPoint_;
};

QSizeF PagePoints(QPagedPaintDevice& device) {
  // The full page rectangle, margins ignored, to match the page-corner origin PaintKeySheet needs.
  return device.pageLayout().fullRectPoints().size();
}

qreal HeaderBlockHeight() {
  // 26 + 6 × 14 + 14 = 124 points.
  return kTitleHeight + 6 * kHeaderLineHeight + kHeaderLineHeight;  // six lines and the notice
}

qreal RowHeight(const Measure& measure, const KeyRow& row, qreal tableWidth) {
  const QFont font = SheetFont(kTableTextSize);
  qreal tallest = 0;
  for (const Column& column : kColumns) {
    // The width of the text inside the cell, padding taken off both sides.
    const qreal width = column.width * tableWidth - 2 * kCellPadding;
    tallest = std::max(tallest, measure.TextHeight(font, CellText(row, column), width));
  }
  // A row is as tall as its tallest cell plus the padding above and below.
  return tallest + 2 * kCellPadding;
}

qreal HeadingRowHeight(const Measure& measure, qreal tableWidth) {
  const QFont font = SheetFont(kTableTextSize, QFont::Bold);
  qreal tallest = 0;
  for (const Column& column : kColumns) {
    const qreal width = column.width * tableWidth - 2 * kCellPadding;
    tallest = std::max(tallest, measure.TextHeight(font, *column.heading, width));
  }
  return tallest + 2 * kCellPadding;
}

// The rows each page holds: [first, end) per page.
struct PageRows {
  std::size_t first = 0;
  std::size_t end = 0;
};

// The page size and every height are in points; rowHeights has one entry per sheet row, and pages
// at least one entry.
struct Plan {
  QSizeF page;
  qreal tableWidth = 0;
  qreal headingHeight = 0;
  std::vector<qreal> rowHeights;
  std::vector<PageRows> pages;
};

qreal TableTop(const KeySheet& sheet, int page) {
  // Later pages: the table starts below the running title, at 40 + 18 = 58 points.
  if (page > 0) return kMargin + kRunningTitleHeight;
  // Page 1: 40 + 124 + 10 = 174 points, or 484 with the keypad's 300 plus gap below it.
  qreal top = kMargin + HeaderBlockHeight() + kGap;
  if (sheet.layout) top += kKeypadHeight + kGap;
  return top;
}

qreal TableBottom(QSizeF page) {
  // On A4, about 842 - 40 - 18 = 784 points.
  return page.height() - kMargin - kFooterHeight;
}

Plan PlanPages(QPagedPaintDevice& device, const KeySheet& sheet) {
  const Measure measure(device);
  Plan plan;
  plan.page = PagePoints(device);
  plan.tableWidth = plan.page.width() - 2 * kMargin;
  plan.headingHeight = HeadingRowHeight(measure, plan.tableWidth);
  for (const KeyRow& row : sheet.rows)
    plan.rowHeights.push_back(RowHeight(measure, row, plan.tableWidth));

  PageRows current;
  // y is where the next row would begin, the heading row already counted.
  qreal y = TableTop(sheet, 0) + plan.headingHeight;
  for (std::size_t i = 0; i < sheet.rows.size(); ++i) {
    // A row that does not fit starts the next page, unless it stands alone there already.
    if (y + plan.rowHeights[i] > TableBottom(plan.page) && current.end > current.first) {
      plan.pages.push_back(current);
      current = {i, i};
      // The page index is the number of pages already closed, so every page after the first uses
      // the running-title top.
      y = TableTop(sheet, static_cast<int>(plan.pages.size())) + plan.headingHeight;
    }
    y += plan.rowHeights[i];
    current.end = i + 1;
  }
  // The last page is always pushed, so a sheet without rows still has one page, whose range is
  // empty.
  plan.pages.push_back(current);
  return plan;
}

// Takes rectangles in points and converts them through Measure before painting in device units.
class PagePainter {
 public:
  PagePainter(QPainter& painter, const Measure& measure) : painter_(painter), measure_(measure) {}

  void Text(const QRectF& points, const QFont& font, const QString& text, int flags,
            const QColor& colour = Qt::black) {
    painter_.setFont(font);
    painter_.setPen(colour);
    painter_.drawText(measure_.Units(points), flags, text);
  }

  // Wrapped into the cell as the measure laid it out.
  void WrappedText(const QRectF& points, const QFont& font, const QString& text,
                   const QColor& colour = Qt::black) {
    if (text.isEmpty()) return;
    const QRectF cell = measure_.Units(points);
    painter_.setPen(colour);
    // Laid out again at the cell's width in device units, as Measure::TextHeight did, so the lines
    // fit the measured row height; the pen set above colours the text.
    CellLayout(text, font, painter_.device(), cell.width()).Draw(painter_, cell.topLeft());
  }

  void Frame(const QRectF& points, const QColor& fill) {
    // A half-point grey frame, its width converted to device units like everything else.
    painter_.setPen(QPen(QColor(120, 120, 120), measure_.Units(0.5)));
    painter_.setBrush(fill);
    painter_.drawRect(measure_.Units(points));
  }

  QPainter& Painter() { return painter_; }
  const Measure& Units() const { return measure_; }

 private:
  QPainter& painter_;
  const Measure& measure_;
};

void PaintHeader(PagePainter& out, const KeySheet& sheet, qreal width) {
  qreal y = kMargin;
  out.Text(QRectF(kMargin, y, width, kTitleHeight), SheetFont(16, QFont::Bold), text::kTitle,
           Qt::AlignLeft | Qt::AlignTop);
  y += kTitleHeight;
  const QFont label = SheetFont(9, QFont::Bold);
  const QFont value = SheetFont(9);
  for (const HeaderLine& line : sheet.header) {
    out.Text(QRectF(kMargin, y, kHeaderLabelWidth, kHeaderLineHeight), label, line.label,
             Qt::AlignLeft | Qt::AlignVCenter);
    // One line each: a long file name is cut in the middle, its end tells most.
    const QFontMetricsF metrics(value, out.Painter().device());
    const QString shown = metrics.elidedText(line.value, Qt::ElideMiddle,
                                             out.Units().Units(width - kHeaderLabelWidth));
    out.Text(QRectF(kMargin + kHeaderLabelWidth, y, width - kHeaderLabelWidth, kHeaderLineHeight),
             value, shown, Qt::AlignLeft | Qt::AlignVCenter);
    y += kHeaderLineHeight;
  }
  if (!sheet.notice.isEmpty()) {
    // The notice takes the line below the six header lines that HeaderBlockHeight reserves.
    out.Text(QRectF(kMargin, y, width, kHeaderLineHeight), SheetFont(9, QFont::Bold), sheet.notice,
             Qt::AlignLeft | Qt::AlignVCenter, QColor(176, 0, 32));
  }
}

// A key's name on a light strip across the lower part of its face; an unused key greyed.
void PaintKeyLabel(QPainter& painter, const QRect& box, const KeypadKey& key) {
  // An unused key is darkened, then hatched with light diagonal lines.
  if (!key.inUse) {
    painter.fillRect(box, QBrush(QColor(60, 60, 60, 150)));
    painter.fillRect(box, QBrush(QColor(255, 255, 255, 90), Qt::BDiagPattern));
  }
  // Box coordinates are keypad picture pixels, since PaintKeypad has scaled the painter; the face
  // is the box inset by 3 pixels.
  const QRectF face = QRectF(box).adjusted(3, 3, -3, -3);
  // The strip is a third of the face's height, but at least 9 pixels: a face 60 pixels high gets a
  // strip of about 20, one 20 pixels high gets 9.
  const qreal stripHeight = std::max(9.0, face.height() * 0.34);
  const QRectF strip(face.left(), face.bottom() - stripHeight, face.width(), stripHeight);
  painter.setPen(Qt::NoPen);
  painter.setBrush(key.inUse ? QColor(255, 255, 255, 230) : QColor(230, 230, 230, 200));
  painter.drawRoundedRect(strip, 2, 2);
  QFont font(kSheetFontFamily);
  // In picture pixels, so the label grows and shrinks with the picture.
  font.setPixelSize(7);
  font.setHintingPreference(QFont::PreferNoHinting);
  painter.setFont(font);
  painter.setPen(key.inUse ? QColor(20, 20, 20) : QColor(90, 90, 90));
  const QString name = key.inUse ? key.name : text::kUnused;
  // Cut at the right so the name fits the strip with one pixel left on each side.
  const QString shown = QFontMetricsF(font).elidedText(name, Qt::ElideRight, strip.width() - 2);
  painter.drawText(strip, Qt::AlignCenter, shown);
}

void PaintKeypad(PagePainter& out, const KeySheet& sheet) {
  if (!sheet.layout) return;
  // The place is in points and lies in the space TableTop leaves above the table on page 1.
  const QRectF place = KeypadPlace(sheet);
  const double scale = KeypadScale(sheet);
  QPainter& painter = out.Painter();
  painter.save();
  // Moves the origin to the picture's corner in device units.
  painter.translate(out.Units().Units(place.topLeft().x()), out.Units().Units(place.topLeft().y()));
  // Picture pixels times KeypadScale gives points, times the device's units per point gives units.
  painter.scale(out.Units().Units(scale), out.Units().Units(scale));
  artwork::PaintKeypad(painter, *sheet.layout, artwork::KeypadMedium::Paper);
  // Entry i of the keypad list is slot i, and KeypadKeyBox takes the same index.
  for (std::size_t key = 0; key < sheet.keypad.size(); ++key) {
    PaintKeyLabel(painter, artwork::KeypadKeyBox(*sheet.layout, static_cast<int>(key)),
                  sheet.keypad[key]);
  }
  // Restores the painter so the table is painted without the picture's scale.
  painter.restore();
}

void PaintHeadingRow(PagePainter& out, qreal y, qreal height, qreal width) {
  const QFont font = SheetFont(kTableTextSize, QFont::Bold);
  qreal x = kMargin;
  for (const Column& column : kColumns) {
    const QRectF cell(x, y, column.width * width, height);
    out.Frame(cell, QColor(225, 229, 235));
    out.WrappedText(cell.adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding), font,
                    *column.heading);
    x += cell.width();
  }
}

void PaintRow(PagePainter& out, const KeyRow& row, qreal y, qreal height, qreal width) {
  const QFont font = SheetFont(kTableTextSize);
  // Unused rows get a light grey fill and grey text, so they stand out from keys in use.
  const QColor fill = row.inUse ? QColor(Qt::white) : QColor(242, 242, 242);
  qreal x = kMargin;
  for (const Column& column : kColumns) {
    const QRectF cell(x, y, column.width * width, height);
    out.Frame(cell, fill);
    out.WrappedText(cell.adjusted(kCellPadding, kCellPadding, -kCellPadding, -kCellPadding), font,
                    CellText(row, column), row.inUse ? Qt::black : QColor(110, 110, 110));
    x += cell.width();
  }
}

void PaintPage(PagePainter& out, const KeySheet& sheet, const Plan& plan, int page) {
  const qreal width = plan.tableWidth;
  // Only page 1 has the header and keypad; every later page gets a running title instead.
  if (page == 0) {
    PaintHeader(out, sheet, width);
    PaintKeypad(out, sheet);
  } else {
    out.Text(QRectF(kMargin, kMargin, width, kRunningTitleHeight), SheetFont(9, QFont::Bold),
             QStringLiteral("%1　%2").arg(text::kTitle, sheet.fileName),
             Qt::AlignLeft | Qt::AlignTop);
  }
  qreal y = TableTop(sheet, page);
  PaintHeadingRow(out, y, plan.headingHeight, width);
  y += plan.headingHeight;
  // page indexes plan.pages, which PaintKeySheet walks from 0.
  const PageRows rows = plan.pages[static_cast<std::size_t>(page)];
  for (std::size_t i = rows.first; i < rows.end; ++i) {
    PaintRow(out, sheet.rows[i], y, plan.rowHeights[i], width);
    y += plan.rowHeights[i];
  }
  // Only a sheet without rows, which has a single page, prints the note under the heading row.
  if (sheet.rows.empty()) {
    out.Text(QRectF(kMargin, y + 4, width, kHeaderLineHeight), SheetFont(9), text::kNoKeysInUse,
             Qt::AlignLeft | Qt::AlignVCenter);
  }
  const int pages = static_cast<int>(plan.pages.size());
  // The footer sits in the lower part of the bottom band, 6 points below where the table must
  // stop.
  out.Text(
      QRectF(kMargin, plan.page.height() - kMargin - kFooterHeight + 6, width, kFooterHeight - 6),
      SheetFont(8), text::PageNumber(page + 1, pages), Qt::AlignHCenter | Qt::AlignBottom);
}

}  // namespace

QPageSize PageSizeOf(Paper paper) {
  // Every paper but Letter maps to A4.
  return QPageSize(paper == Paper::Letter ? QPageSize::Letter : QPageSize::A4);
}

QRectF KeypadPlace(const KeySheet& sheet) {
  if (!sheet.layout) return {};
  const qf40::PictureGeometry picture = qf40::PictureOf(qf40::Layout(*sheet.layout).model);
  // Centred on the width of the sheet's own paper.
  const QSizeF page = PageSizeOf(sheet.paper).size(QPageSize::Point);
  const double scale = KeypadScale(sheet);
  const QSizeF size(picture.width * scale, picture.height * scale);
  // The top matches where TableTop begins the keypad space on page 1.
  return QRectF(QPointF((page.width() - size.width()) / 2, kMargin + HeaderBlockHeight() + kGap),
                size);
}

double KeypadScale(const KeySheet& sheet) {
  if (!sheet.layout) return 0;
  const qf40::PictureGeometry picture = qf40::PictureOf(qf40::Layout(*sheet.layout).model);
  // A picture 600 pixels high gets 300 / 600 = 0.5 points per pixel; the max keeps a zero picture
  // height from dividing by zero.
  return kKeypadHeight / std::max(picture.height, 1);
}

int PageCount(QPagedPaintDevice& device, const KeySheet& sheet) {
  // Lays out the whole table to count the pages, measuring every row on `device`.
  return static_cast<int>(PlanPages(device, sheet).pages.size());
}

void PaintKeySheet(QPagedPaintDevice& device, const KeySheet& sheet) {
  // The plan is made before the painter is opened on the device.
  const Plan plan = PlanPages(device, sheet);
  const Measure measure(device);
  QPainter painter(&device);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  PagePainter out(painter, measure);
  for (int page = 0; page < static_cast<int>(plan.pages.size()); ++page) {
    // A new page only between pages, never before the first one.
    if (page > 0) device.newPage();
    PaintPage(out, sheet, plan, page);
  }
  // Ends the painter before returning, so the device has finished its last page.
  painter.end();
}

QByteArray KeySheetPdf(const KeySheet& sheet) {
  QByteArray pdf;
  QBuffer buffer(&pdf);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(PageSizeOf(sheet.paper));
    // No margins, so the painter's origin is the page corner PaintKeySheet needs.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // 600 dots per inch gives 8.33 device units per point.
    writer.setResolution(600);
    writer.setTitle(QStringLiteral("%1 %2").arg(text::kTitle, sheet.fileName));
    writer.setCreator(QStringLiteral("qf40-editor"));
    PaintKeySheet(writer, sheet);
  }
  return pdf;
}

}  // namespace sheet
