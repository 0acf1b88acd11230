// The tavix desktop program: the main window, and on request a live view or remote playback
// started at once.
#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <cstdio>

#include "app/qt/command_line.h"
#include "app/qt/main_frame.h"
#include "app/qt/ppctavix_app.h"
#include "app/qt/ppctavix_view.h"
#include "app/qt/screenshot.h"

int main(int argc, char** argv) {
  // The command line is read before Qt starts, so that a usage error needs no display.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  if (arguments.contains(QStringLiteral("--help"))) {
    std::fputs(qPrintable(app::Usage()), stdout);
    return 0;
  }
  const app::LaunchOptions options =
      app::ParseCommandLine(arguments, qEnvironmentVariable("TAVIX_PASSWORD"));
  if (!options.error.isEmpty()) {
    std::fprintf(stderr, "tavix: %s\n%s", qPrintable(options.error), qPrintable(app::Usage()));
    return 2;
  }
  QApplication qt(argc, argv);

  app::CPpctavixApp application;
  application.InitInstance();
  app::CMainFrame& frame = application.MainFrame();

  application.SetRememberGivenSettings(options.remember);
  if (options.live) {
    application.Settings() = *options.live;
    QTimer::singleShot(0, &frame, [&frame] { frame.View().OnLiveView(); });
  }
  if (options.playback) {
    application.Settings() = *options.playback;
    if (options.recording) frame.View().SetRecordingToPlay(*options.recording);
    QTimer::singleShot(0, &frame, [&frame] { frame.View().OnRemotePlayBack(); });
  }

  int exitCode = 0;
  if (!options.screenshotFile.isEmpty()) {
    QTimer::singleShot(options.screenshotDelayMs, &frame, [&] {
      if (!app::SaveFrontWindow(options.screenshotFile, &frame)) {
        std::fprintf(stderr, "tavix: cannot write %s\n", qPrintable(options.screenshotFile));
        exitCode = 1;
      }
      // A live view or playback in front ends the regular way, with its teardown, before the
      // program.
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        dialog->reject();
      QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
  }

  const int result = QApplication::exec();
  return exitCode ? exitCode : result;
}
