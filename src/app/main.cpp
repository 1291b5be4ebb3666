// qf40-editor: starts the application, creates its windows in order and runs the event loop.
#include <QApplication>
#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "app/BandRate.h"
#include "app/ChanelSetup.h"
#include "app/Dialogs.h"
#include "app/Keyboard.h"
#include "app/Main.h"
#include "app/Pass.h"
#include "app/QtTranslations.h"
#include "app/Test.h"
#include "app/Unit5.h"
#include "link/serial_link.h"
#include "protocol/clock.h"
#include "serial/serial_port.h"

namespace {

// Without a display Qt stops with a terse platform error; say how to run the editor instead.
bool DisplayAvailable() {
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
         qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char* argv[]) {
  if (!DisplayAvailable()) {
    std::fprintf(stderr,
                 "No display found. Run the editor under a virtual X server:\n"
                 "  xvfb-run -a -s '-screen 0 1024x768x24' %s\n",
                 argc > 0 ? argv[0] : "qf40-editor");
    return 1;
  }
  QApplication application(argc, argv);
  // The application name captions boxes without a title of their own; it is not a display name,
  // so window titles stay exactly as the windows set them.
  QApplication::setApplicationName(QStringLiteral("KVX QF40 Editor V3.8"));
  app::InstallQtTranslations(application);

  QtDialogs dialogs;
  try {
    qf40::serial::SerialPort port;
    qf40::SerialLink link(port);
    qf40::protocol::SteadyClock clock;
    // QF40_SERVICE=1 shows the service view for technicians.
    TForm1 form1(port, link, clock, dialogs, nullptr,
                 TForm1::ViewFromSetting(qEnvironmentVariable("QF40_SERVICE")));
    TForm5 form5(form1, link, clock, dialogs, &form1);
    form1.SetUploadDialog(&form5);
    TForm3 form3(form1, link, &form1);
    TForm2 form2(form1, dialogs, &form1);
    TForm6 form6(port, &form1);
    TForm4 form4(form1, &form1);
    TForm7 form7(&form1);
    form1.SetTestDialog(&form3);
    form1.SetLineSettingsDialog(&form2);
    form1.SetKeyboard(&form4);
    form3.SetBaudDialog(&form6);
    form6.SetBaudDisplay([&form3](const QString& baud) { form3.SetBaudText(baud); });
    form1.SetAccountDialog(&form7);

    QObject::connect(&form1, &TForm1::Closed, &application, &QApplication::quit,
                     Qt::QueuedConnection);
    form1.show();
    // A file named on the command line opens once the window is up, as "開啟舊檔" would.
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() > 1) {
      QMetaObject::invokeMethod(
          &form1, [&form1, file = arguments.at(1)] { form1.OpenProjectFile(file); },
          Qt::QueuedConnection);
    }
    return QApplication::exec();
  } catch (const std::exception& error) {
    dialogs.Message(nullptr, QStringLiteral("錯誤"), QString::fromLocal8Bit(error.what()),
                    Dialogs::Icon::Error);
  } catch (...) {
    dialogs.Message(nullptr, QStringLiteral("錯誤"), QStringLiteral("Unknown error at start-up"),
                    Dialogs::Icon::Error);
  }
  return 1;
}
