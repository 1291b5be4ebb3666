// Makes the key sheet of a project with all 63 keys in use (long Chinese names, every byte
// field full) and prints how long the content, the page layout and the PDF take: the median and
// the slowest of N runs (default 20), after one warm-up run that loads the fonts.
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "sheet/KeySheet.h"
#include "sheet/KeySheetPages.h"
#include "sheet/sheet_fixtures.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const sheet_fixtures::Fixture fixture = sheet_fixtures::FullProject();
  sheet::SheetOptions options;
  options.fileName = QStringLiteral("bench.qfe");
  options.made = QDate(2026, 12, 16);

  auto makeOnce = [&] {
    return sheet::KeySheetPdf(sheet::MakeKeySheet(fixture.document, fixture.settings, options));
  };
  const auto warmStart = std::chrono::steady_clock::now();
  const QByteArray first = makeOnce();
  const double warmUp = MillisecondsSince(warmStart);

  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const QByteArray pdf = makeOnce();
    times.push_back(MillisecondsSince(start));
    if (pdf.isEmpty()) return 1;
  }
  std::sort(times.begin(), times.end());
  std::printf("key sheet, 63 keys in use, %lld bytes of PDF\n",
              static_cast<long long>(first.size()));
  std::printf("first run (fonts loaded): %.1f ms\n", warmUp);
  std::printf("median of %d runs: %.1f ms, slowest %.1f ms\n", runs, times[times.size() / 2],
              times.back());
  return 0;
}
