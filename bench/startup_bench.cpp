// Start-up benchmark: the editor window against a bare Qt window (a CJK menu bar and 200 line
// edits), each in a fresh process, timed from the spawn to the first painted window.
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/QtTranslations.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/VersionInfo.h"
#include "app/window/EditorProgram.h"

namespace {

constexpr const char* kSpawnVariable = "QF40_BENCH_SPAWN_NS";

// Nanoseconds on CLOCK_MONOTONIC. The clock is shared by every process on the machine, so a value
// taken in the parent can be subtracted in the child: 3 s and 250 ns gives 3'000'000'250.
long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Takes the number after "VmRSS:" in /proc/self/status, which is in kB: "VmRSS:    51200 kB" gives
// 51200. Returns -1 when the file can't be opened or has no such line.
long ResidentKb() {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kb = std::strtol(line + 6, nullptr, 10);
  }
  std::fclose(status);
  return kb;
}

// Prints "<ms since spawn> <resident kB>" once the window's first paint has run, then quits.
class FirstPaint : public QObject {
 public:
  // Filtering on qApp lets this object see events for every object; the watched check below picks
  // out the window's own paint.
  explicit FirstPaint(QWidget* window) : window_(window) { qApp->installEventFilter(this); }

 protected:
  // Always returns false, so no event is swallowed. seen_ limits the report to the first Paint the
  // window gets.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!seen_ && watched == window_ && event->type() == QEvent::Paint) {
      seen_ = true;
      // After this paint and its flush, not before.
      QTimer::singleShot(0, [] {
        // Run directly rather than from the parent, the variable is absent and the start falls
        // back to now, so the printed time comes out near zero.
        const char* spawn = std::getenv(kSpawnVariable);
        const long long start = spawn != nullptr ? std::atoll(spawn) : MonotonicNs();
        // "<ms> <kB>" is the exact pair RunChild's fscanf reads. stdout is a pipe there, so the
        // explicit flush sends the line before the event loop is told to end.
        std::printf("%.3f %ld\n", static_cast<double>(MonotonicNs() - start) / 1e6, ResidentKb());
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return false;
  }

 private:
  QWidget* window_;
  bool seen_ = false;
};

// Five CJK menus of four items each, and a 20 x 10 grid of line edits 33 px apart across and 24 px
// down. Edit 45 lands at column 5, row 2, that is at (173, 56). The client and edits are parented
// to the window, which owns them.
int RunBare(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QMainWindow window;
  for (const char* title : {"檔案(&F)", "編輯", "設定(&S)", "載入(&L)", "版本(&V)"}) {
    QMenu* menu = window.menuBar()->addMenu(QString::fromUtf8(title));
    for (const char* item : {"開新檔案", "開啟舊檔", "儲存檔案", "另存新檔..."}) {
      menu->addAction(QString::fromUtf8(item));
    }
  }
  auto* client = new QWidget(&window);
  client->setFixedSize(678, 553);
  for (int edit = 0; edit < 200; ++edit) {
    auto* line = new QLineEdit(client);
    line->setGeometry(8 + 33 * (edit % 20), 8 + 24 * (edit / 20), 31, 21);
  }
  window.setCentralWidget(client);
  FirstPaint paint(&window);
  window.show();
  return QApplication::exec();
}

// As the editor's own start-up does, with scratch settings and a port that is not there.
int RunEditor(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(app::kApplicationTitle));
  app::InstallQtTranslations(application);
  // The scratch folder lives until exec returns, so the settings file and the port path stay valid
  // for the whole run.
  QTemporaryDir scratch;
  // The port variable names a path inside the scratch folder that nothing creates.
  qputenv("QF40_COM1", (scratch.path() + QStringLiteral("/no-port")).toLocal8Bit());
  app::QtDialogs dialogs;
  app::EditorProgram program(dialogs, scratch.filePath(QStringLiteral("settings.ini")),
                             app::EditorWindow::View::Shipped);
  FirstPaint paint(&program.Window());
  program.Window().show();
  return QApplication::exec();
}

struct Sample {
  double ms = 0;
  double mb = 0;
};

// The spawn time goes into this process's environment just before popen, so the child inherits it.
// Quoting self keeps a path with spaces as one word. Returns false if the child can't start,
// doesn't print two fields, or exits non-zero. kB become MB by dividing by 1024: 51200 gives 50.0.
bool RunChild(const std::string& self, const char* kind, Sample& sample) {
  setenv(kSpawnVariable, std::to_string(MonotonicNs()).c_str(), 1);
  const std::string command = "'" + self + "' --child " + kind;
  std::FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return false;
  double ms = 0;
  long kb = 0;
  const bool read = std::fscanf(child, "%lf %ld", &ms, &kb) == 2;
  const int status = pclose(child);
  if (!read || status != 0) return false;
  sample = {ms, static_cast<double>(kb) / 1024.0};
  return true;
}

// Takes a copy, so the caller's order stays. Odd counts give the middle value; even counts average
// the two middles: {3, 1, 2, 4} sorts to 1 2 3 4 and gives 2.5.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Child mode: the process re-run by RunChild. An unknown kind returns 2, which RunChild reads as
  // a failed start.
  if (argc == 3 && std::strcmp(argv[1], "--child") == 0) {
    if (std::strcmp(argv[2], "bare") == 0) return RunBare(argc, argv);
    if (std::strcmp(argv[2], "editor") == 0) return RunEditor(argc, argv);
    return 2;
  }
  int runs = 5;
  if (argc == 3 && std::strcmp(argv[1], "--runs") == 0) runs = std::max(1, std::atoi(argv[2]));
  if (std::getenv("DISPLAY") == nullptr && std::getenv("QT_QPA_PLATFORM") == nullptr) {
    std::fprintf(stderr, "No display: run under xvfb-run -a -s '-screen 0 1024x768x24' %s\n",
                 argv[0]);
    return 1;
  }
  // The absolute path of this very binary, so the children run the same file whatever the working
  // folder.
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::vector<double> bareMs, bareMb, editorMs, editorMb;
  for (int run = 0; run < runs; ++run) {
    // Alternating, so that a busy moment of the machine falls on both.
    for (const char* kind : {"bare", "editor"}) {
      Sample sample;
      if (!RunChild(self, kind, sample)) {
        std::fprintf(stderr, "The %s window did not start; run '%s --child %s' to see why.\n", kind,
                     argv[0], kind);
        return 1;
      }
      const bool bare = std::strcmp(kind, "bare") == 0;
      (bare ? bareMs : editorMs).push_back(sample.ms);
      (bare ? bareMb : editorMb).push_back(sample.mb);
    }
  }
  const double bareTime = Median(bareMs), editorTime = Median(editorMs);
  const double bareMemory = Median(bareMb), editorMemory = Median(editorMb);
  std::printf("start-up to a painted window, median of %d runs each\n", runs);
  std::printf("%-26s %10s %12s\n", "", "time", "resident");
  std::printf("%-26s %7.1f ms %9.1f MB\n", "bare Qt window", bareTime, bareMemory);
  std::printf("%-26s %7.1f ms %9.1f MB\n", "qf40-editor window", editorTime, editorMemory);
  // Ratio of times and difference in MB: 300 ms against 200 ms prints 1.50 x.
  std::printf("%-26s %8.2f x %+9.1f MB\n", "editor against bare", editorTime / bareTime,
              editorMemory - bareMemory);
  return 0;
}
