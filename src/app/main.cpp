// qf40-editor: starts the application, creates its windows in order and runs the event loop.
#include <QApplication>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/desktop/EditorCommandLine.h"
#include "app/desktop/EditorSettings.h"
#include "app/desktop/FileNames.h"
#include "app/desktop/QtTranslations.h"
#include "app/dialogs/Dialogs.h"
#include "app/texts/MessageTexts.h"
#include "app/texts/VersionInfo.h"
#include "app/window/EditorProgram.h"
#include "app/window/EditorWindow.h"
#include "app/window/RecoveryKeeper.h"
#include "qf40_version.h"

namespace {

// Without a display Qt stops with a terse platform error; say how to run the editor instead.
bool DisplayAvailable() {
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
         qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

// Prints help or the version, or refuses the command line; the exit code, or -1 to go on.
int AnswerCommandLine(const app::EditorCommandLine& commandLine) {
  using Action = app::EditorCommandLine::Action;
  switch (commandLine.action) {
    case Action::Help:
      std::fputs(app::kEditorHelp, stdout);
      return 0;
    case Action::Version:
      std::printf("qf40-editor %s\n", qf40::kPackageVersion);
      return 0;
    case Action::Refuse:
      std::fprintf(stderr, "qf40-editor: %s\n%sTry 'qf40-editor --help'.\n",
                   commandLine.problem.c_str(), app::kEditorUsage);
      return 2;
    case Action::Run:
      break;
  }
  return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Help and the version need no display: they are answered before Qt starts. Anything else is
  // judged once Qt has taken its own options out of the command line.
  const std::vector<std::string> rawArguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const app::EditorCommandLine early = app::ParseEditorCommandLine(rawArguments);
      early.action == app::EditorCommandLine::Action::Help ||
      early.action == app::EditorCommandLine::Action::Version) {
    return AnswerCommandLine(early);
  }
  if (!DisplayAvailable()) {
    std::fprintf(stderr,
                 "No display found. Run the editor under a virtual X server:\n"
                 "  xvfb-run -a -s '-screen 0 1024x768x24' %s\n",
                 argc > 0 ? argv[0] : "qf40-editor");
    return 1;
  }
  QApplication application(argc, argv);
  // argv as the system gave it, less Qt's options: a file name need not be UTF-8.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const app::EditorCommandLine commandLine = app::ParseEditorCommandLine(arguments);
  if (const int exitCode = AnswerCommandLine(commandLine); exitCode >= 0) return exitCode;
  // The application name captions boxes without a title of their own; it is not a display name,
  // so window titles stay exactly as the windows set them.
  QApplication::setApplicationName(QString::fromUtf8(app::kApplicationTitle));
  app::InstallQtTranslations(application);

  app::QtDialogs dialogs;
  try {
    app::EditorProgram program(
        dialogs, app::EditorSettings::DefaultFile(),
        app::EditorWindow::ViewFromSetting(qEnvironmentVariable("QF40_SERVICE")));
    app::EditorWindow& window = program.Window();

    QObject::connect(&window, &app::EditorWindow::Closed, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    window.show();
    // A copy left by an editor that ended without saving is asked about before anything else.
    QMetaObject::invokeMethod(
        &window, [&window] { window.StartRecovery(app::RecoveryKeeper::DefaultFolder()); },
        Qt::QueuedConnection);
    // A file named on the command line opens once the window is up, as "開啟舊檔" would.
    if (!commandLine.file.empty()) {
      QMetaObject::invokeMethod(
          &window,
          [&window, file = app::FileNameFromBytes(QByteArray::fromStdString(commandLine.file))] {
            window.OpenProjectFile(file);
          },
          Qt::QueuedConnection);
    }
    return QApplication::exec();
  } catch (const std::exception& error) {
    dialogs.Message(nullptr, app::text::kErrorTitle, QString::fromLocal8Bit(error.what()),
                    app::Dialogs::Icon::Error);
  } catch (...) {
    dialogs.Message(nullptr, app::text::kErrorTitle, QStringLiteral("Unknown error at start-up"),
                    app::Dialogs::Icon::Error);
  }
  return 1;
}
