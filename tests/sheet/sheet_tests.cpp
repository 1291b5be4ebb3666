// The key sheet as a reader sees it: the PDF's text read back with pdftotext, page 1 drawn with
// pdftoppm, for fixture projects of every layout, a full one and an empty one.
#include <gtest/gtest.h>

#include <QImage>
#include <QPdfWriter>
#include <QRegularExpression>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/artwork/Artwork.h"
#include "model/layouts.h"
#include "sheet/KeySheet.h"
#include "sheet/KeySheetPages.h"
#include "sheet/sheet_fixtures.h"
#include "support/shell_output.h"
#include "support/temp_dir.h"

namespace {

using qf40::test_support::ShellOutput;
using sheet_fixtures::Fixture;
using sheet_fixtures::FixtureKey;

const QDate kMadeOn(2026, 12, 16);

sheet::KeySheet SheetOf(const Fixture& fixture, sheet::SheetOptions options = {}) {
  if (options.fileName.isEmpty()) options.fileName = QStringLiteral("大樓-3F.qfe");
  options.made = kMadeOn;
  return sheet::MakeKeySheet(fixture.document, fixture.settings, options);
}

// A rendered sheet on disk with the poppler tools' view of it.
class RenderedSheet {
 public:
  explicit RenderedSheet(const sheet::KeySheet& keySheet) : path_(dir_.file("sheet.pdf")) {
    const QByteArray pdf = sheet::KeySheetPdf(keySheet);
    std::ofstream(path_, std::ios::binary).write(pdf.constData(), pdf.size());
  }
  // The text in drawing order, pages separated by form feeds.
  QString Text() const {
    return QString::fromStdString(ShellOutput("pdftotext -raw '" + path_ + "' -"));
  }
  QStringList Pages() const {
    QStringList pages = Text().split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
  }
  std::string Info() const { return ShellOutput("pdfinfo '" + path_ + "'"); }
  std::string Fonts() const { return ShellOutput("pdffonts '" + path_ + "'"); }
  // Page 1 at 72 dpi: one pixel a point.
  QImage FirstPage() const {
    ShellOutput("pdftoppm -r 72 -f 1 -l 1 -singlefile -png '" + path_ + "' '" + dir_.file("page") +
                "'");
    return QImage(QString::fromStdString(dir_.file("page.png")));
  }

 private:
  qf40::test_support::TempDir dir_;
  std::string path_;
};

// Text with all white space gone: what is drawn wrapped reads as one run.
QString Squeezed(const QString& text) {
  QString out = text;
  out.remove(QRegularExpression(QStringLiteral("\\s")));
  return out;
}

QString Hex(const std::vector<std::uint8_t>& bytes) {
  QString out;
  for (std::uint8_t b : bytes)
    out += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
  return out;
}

// A key's row as it reads across: number, name, TX bytes.
QString RowStart(const FixtureKey& key) {
  return QString::number(key.slot + 1) + Squeezed(key.name) + Hex(key.tx);
}

int PdfPageCount(const std::string& info) {
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(QString::fromStdString(info));
  return match.hasMatch() ? match.captured(1).toInt() : -1;
}

void ExpectHeader(const QString& text, const QString& panel) {
  EXPECT_TRUE(text.contains(QStringLiteral("檔案 大樓-3F.qfe"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("面板 ") + panel));
  EXPECT_TRUE(text.contains(QStringLiteral("傳輸設定 9600, 無, 8 bits, 1 bit")));
  EXPECT_TRUE(Squeezed(text).contains(QStringLiteral("全域值1ON1OFF02ON2")));
  EXPECT_TRUE(text.contains(QStringLiteral("製作日期 2026-12-16")));
  EXPECT_TRUE(text.contains(QStringLiteral("程式版本 qf40-editor ")));
}

// Every page ends with "第 N 頁，共 M 頁", M the PDF's own page count.
void ExpectPageNumbers(const RenderedSheet& rendered) {
  const QStringList pages = rendered.Pages();
  const int count = PdfPageCount(rendered.Info());
  ASSERT_EQ(pages.size(), count);
  for (int page = 0; page < count; ++page) {
    EXPECT_TRUE(pages[page].contains(QStringLiteral("第 %1 頁，共 %2 頁").arg(page + 1).arg(count)))
        << "page " << page + 1;
  }
}

int Grey(const QImage& image, QPointF point) {
  return qGray(image.pixel(point.toPoint()));
}

// Page 1 shows the layout's keypad: each key's face where the layout puts it, light when in
// use and washed grey when not, on the dark panel body, on white paper.
void ExpectKeypadPicture(const QImage& page, const sheet::KeySheet& keySheet) {
  ASSERT_FALSE(page.isNull());
  const QRectF place = sheet::KeypadPlace(keySheet);
  const double scale = sheet::KeypadScale(keySheet);
  auto onPage = [&](QPointF picture) { return place.topLeft() + picture * scale; };
  EXPECT_GT(Grey(page, place.topLeft() - QPointF(10, -20)), 245) << "paper left of the picture";
  EXPECT_LT(Grey(page, onPage(QPointF(14, place.height() / scale / 2))), 120) << "panel body";
  for (std::size_t key = 0; key < keySheet.keypad.size(); ++key) {
    const QRect box = artwork::KeypadKeyBox(*keySheet.layout, static_cast<int>(key));
    const QPointF face(box.left() + box.width() * 0.18, box.top() + box.height() * 0.18);
    const int grey = Grey(page, onPage(face));
    if (keySheet.keypad[key].inUse) {
      EXPECT_GT(grey, 200) << "key " << key + 1 << " in use";
    } else {
      EXPECT_LT(grey, 190) << "key " << key + 1 << " unused";
      EXPECT_GT(grey, 60) << "key " << key + 1 << " unused";
    }
  }
}

class EveryLayout : public ::testing::TestWithParam<int> {};

TEST_P(EveryLayout, SheetNamesEveryKeyAndDrawsTheKeypad) {
  const int layout = GetParam();
  const Fixture fixture = sheet_fixtures::SiteProject(layout);
  const sheet::KeySheet keySheet = SheetOf(fixture);
  const RenderedSheet rendered(keySheet);
  const QString text = rendered.Text();

  ExpectHeader(text, sheet::PanelName(layout));
  const QString squeezed = Squeezed(text);
  for (const FixtureKey& key : fixture.keys) {
    EXPECT_TRUE(squeezed.contains(RowStart(key))) << "key " << key.slot + 1;
  }
  // The printable characters beside the bytes, and the link key's own line settings.
  EXPECT_TRUE(text.contains(QStringLiteral("「PWR ON·0」")));
  EXPECT_TRUE(squeezed.contains(QStringLiteral("19200,偶數,7bits,2bits(0x77)")));
  EXPECT_TRUE(squeezed.contains(QStringLiteral("時間30連結14")));
  ExpectPageNumbers(rendered);
  ExpectKeypadPicture(rendered.FirstPage(), keySheet);
}

INSTANTIATE_TEST_SUITE_P(Layouts, EveryLayout, ::testing::Range(0, qf40::kLayoutCount));

TEST(FullSheet, EveryKeyOnOnePageWithTheHeadingRowRepeated) {
  const Fixture fixture = sheet_fixtures::FullProject();
  const sheet::KeySheet keySheet = SheetOf(fixture);
  const RenderedSheet rendered(keySheet);
  const QStringList pages = rendered.Pages();
  ASSERT_GT(pages.size(), 2);
  for (const FixtureKey& key : fixture.keys) {
    int pagesWithRow = 0;
    for (const QString& page : pages)
      pagesWithRow += Squeezed(page).contains(RowStart(key)) ? 1 : 0;
    EXPECT_EQ(pagesWithRow, 1) << "key " << key.slot + 1 << " whole on exactly one page";
    // The last reply bytes and the delay close the row: it did not continue elsewhere.
    EXPECT_TRUE(Squeezed(rendered.Text()).contains(Hex(key.rx1)));
  }
  for (const QString& page : pages) {
    EXPECT_TRUE(Squeezed(page).contains(QStringLiteral("按鍵名稱TX資料回應(RX)")));
  }
  ExpectPageNumbers(rendered);
  QPdfWriter sameSize(QStringLiteral("/dev/null"));
  sameSize.setPageSize(sheet::PageSizeOf(keySheet.paper));
  sameSize.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
  sameSize.setResolution(600);
  EXPECT_EQ(sheet::PageCount(sameSize, keySheet), pages.size());
  ExpectKeypadPicture(rendered.FirstPage(), keySheet);
}

TEST(FullSheet, NamesAreInAnEmbeddedFont) {
  const RenderedSheet rendered(SheetOf(sheet_fixtures::FullProject()));
  const QStringList lines = QString::fromStdString(rendered.Fonts()).split(QLatin1Char('\n'));
  ASSERT_GT(lines.size(), 2);
  int fonts = 0;
  for (const QString& line : lines.mid(2)) {
    if (line.trimmed().isEmpty()) continue;
    ++fonts;
    const QStringList columns = line.simplified().split(QLatin1Char(' '));
    // name type... emb sub uni object ID: "emb" is the fifth column from the end.
    ASSERT_GE(columns.size(), 6);
    EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << line.toStdString();
  }
  EXPECT_GT(fonts, 0);
  EXPECT_TRUE(QString::fromStdString(rendered.Fonts()).contains(QStringLiteral("WenQuanYi")));
}

TEST(FullSheet, SameProjectSameText) {
  const Fixture fixture = sheet_fixtures::FullProject();
  EXPECT_EQ(RenderedSheet(SheetOf(fixture)).Text(), RenderedSheet(SheetOf(fixture)).Text());
}

TEST(EmptySheet, SaysNoKeyIsInUseOnOnePage) {
  const Fixture fixture = sheet_fixtures::EmptyProject(3);
  const sheet::KeySheet keySheet = SheetOf(fixture);
  const RenderedSheet rendered(keySheet);
  const QString text = rendered.Text();
  ExpectHeader(text, sheet::PanelName(3));
  EXPECT_TRUE(text.contains(QStringLiteral("(沒有使用中的按鍵)")));
  EXPECT_FALSE(text.contains(QStringLiteral("未儲存的變更")));
  EXPECT_EQ(PdfPageCount(rendered.Info()), 1);
  ExpectPageNumbers(rendered);
  ExpectKeypadPicture(rendered.FirstPage(), keySheet);
}

TEST(SheetOptions, AllKeysPaperAndUnsavedNotice) {
  const Fixture fixture = sheet_fixtures::SiteProject(0);
  sheet::SheetOptions options;
  options.allKeys = true;
  options.paper = sheet::Paper::Letter;
  options.unsavedChanges = true;
  const RenderedSheet rendered(SheetOf(fixture, options));
  const QString text = rendered.Text();
  EXPECT_TRUE(text.contains(QStringLiteral("未儲存的變更")));
  EXPECT_TRUE(QString::fromStdString(rendered.Info()).contains(QStringLiteral("612 x 792")));
  // Keys 1 to 63 each have a row; the unused ones say so.
  const QString squeezed = Squeezed(text);
  EXPECT_TRUE(squeezed.contains(QStringLiteral("2未使用")));
  EXPECT_TRUE(squeezed.contains(QStringLiteral("63未使用")));
  EXPECT_FALSE(squeezed.contains(QStringLiteral("64未使用")));

  const RenderedSheet a4(SheetOf(fixture));
  EXPECT_TRUE(QString::fromStdString(a4.Info()).contains(QStringLiteral("595 x 842 pts (A4)")));
  EXPECT_FALSE(Squeezed(a4.Text()).contains(QStringLiteral("63未使用")));
}

TEST(SheetOptions, PaperFollowsTheLocale) {
  EXPECT_EQ(sheet::PaperForLocale(QLocale(QLocale::English, QLocale::UnitedStates)),
            sheet::Paper::Letter);
  EXPECT_EQ(sheet::PaperForLocale(QLocale(QLocale::Chinese, QLocale::Taiwan)), sheet::Paper::A4);
}

}  // namespace
