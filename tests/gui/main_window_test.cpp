// The main window: its title, command bar and welcome text, the launch's messages, and the
// command line's quick launches.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>

#include "app/qt/command_line.h"
#include "app/qt/main_frame.h"
#include "app/qt/ppctavix_app.h"
#include "app/qt/ppctavix_view.h"
#include "tests/gui/gui_support.h"

namespace {

// Checks the main window on a running application and the command line parser as a plain function.
// The window tests start the application with InitInstance, then trigger commands or ask for a
// repaint and wait for the result through RunUntil. The parser tests run tables of argument lists:
// a refused row is judged by its error text alone, and an accepted row also by the launch requests
// it fills in. The password reaches the parser as a separate argument, not as an option.
TEST(MainWindow, ShowsTitleCommandsAndWelcomeText) {
  gui_test::EnsureApplication();
  app::CPpctavixApp application;
  application.InitInstance();
  app::CMainFrame& frame = application.MainFrame();
  ASSERT_TRUE(gui_test::RunUntil([&] { return frame.isVisible(); }));
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Welcome Tavix"));
  ASSERT_NE(frame.Command(app::CMainFrame::kLiveView), nullptr);
  ASSERT_NE(frame.Command(app::CMainFrame::kRemotePlayBack), nullptr);
  EXPECT_EQ(frame.Command(app::CMainFrame::kLiveView)->toolTip(), QStringLiteral("Live View"));
  EXPECT_EQ(frame.Command(app::CMainFrame::kRemotePlayBack)->toolTip(),
            QStringLiteral("Tavix Remote Play Back"));
  // An id that belongs to no command gives null, not some other action.
  EXPECT_EQ(frame.Command(1), nullptr);

  // "Tavix V2" is drawn in the middle of the view and nowhere near its corners.
  const QImage view = frame.View().grab().toImage();
  // A pixel close to the corner serves as the background colour. Pixels that differ from it are
  // counted in a band of 40 rows around the middle, and more than 50 must differ for the text to
  // count as drawn.
  const QRgb background = view.pixel(2, 2);
  int inked = 0;
  for (int y = view.height() / 2 - 20; y < view.height() / 2 + 20; ++y)
    for (int x = 0; x < view.width(); ++x) inked += view.pixel(x, y) != background;
  EXPECT_GT(inked, 50);
  EXPECT_TRUE(gui_test::SaveScreenshot(frame, QStringLiteral("main-window")));
}

TEST(MainWindow, TitleReturnsToWelcomeWhenTheViewRepaints) {
  gui_test::EnsureApplication();
  app::CPpctavixApp application;
  application.InitInstance();
  app::CMainFrame& frame = application.MainFrame();
  ASSERT_TRUE(gui_test::RunUntil([&] { return frame.isVisible(); }));
  frame.setWindowTitle(QStringLiteral("Tavix Live"));
  // update() merely schedules a paint event, so the title changes later, when events are
  // processed, and the test has to wait for it.
  frame.View().update();
  EXPECT_TRUE(
      gui_test::RunUntil([&] { return frame.windowTitle() == QStringLiteral("Welcome Tavix"); }));
}

TEST(MainWindow, LiveViewWithAnEmptyConfirmedHostShowsBothMessages) {
  gui_test::EnsureApplication();
  app::CPpctavixApp application;
  application.InitInstance();
  // Marks the settings as confirmed while the host is left as it was, so the launch gets as far as
  // checking the address.
  application.Settings().confirmed = 1;
  gui_test::MessageBoxAnswerer answerer;
  application.MainFrame().Command(app::CMainFrame::kLiveView)->trigger();
  // The comparison covers the whole list, so the order of the two messages matters and a third one
  // would fail the test.
  EXPECT_EQ(answerer.Texts(), (QStringList{QStringLiteral("IP Cannot be empty"),
                                           QStringLiteral("IP Check is empty")}));
  EXPECT_EQ(application.CurrentLiveView(), nullptr);
}

// One row of the option table. A null host in an accepted row means that no live view may be
// requested, so rows without a launch, and refused rows, can leave the later fields at their
// defaults.
struct CommandLineCase {
  QStringList arguments;
  bool ok;
  const char16_t* host = nullptr;  // with ok and a live view
  const char16_t* port = nullptr;
  const char16_t* user = nullptr;
  // In milliseconds, although the option is given in seconds: "2" becomes 2000, and 5000 holds
  // when the option is absent.
  int delayMs = 5000;
};

TEST(CommandLine, QuickLaunchAndScreenshotOptions) {
  const CommandLineCase cases[] = {
      {{}, true, nullptr, nullptr, nullptr, 5000},
      {{"--live", "127.0.0.1:5000"}, true, u"127.0.0.1", u"5000", u"admin", 5000},
      {{"--live", "dvr.example:80", "--user", "guard"},
       true,
       u"dvr.example",
       u"80",
       u"guard",
       5000},
      {{"--user", "guard", "--live", "h:1"}, true, u"h", u"1", u"guard", 5000},
      {{"--screenshot", "a.png", "--screenshot-delay", "2"}, true, nullptr, nullptr, nullptr, 2000},
      {{"--live", "127.0.0.1"}, false},
      {{"--live", ":5000"}, false},
      {{"--live", "h:123456"}, false},
      {{"--live", "h:12x"}, false},
      {{"--live"}, false},
      {{"--user", "guard"}, false},
      {{"--screenshot-delay", "-1"}, false},
      {{"--screenshot-delay", "99999"}, false},
      {{"--bogus"}, false},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const app::LaunchOptions options = app::ParseCommandLine(c.arguments, QStringLiteral("secret"));
    EXPECT_EQ(options.error.isEmpty(), c.ok) << options.error.toStdString();
    // A refused row promises nothing about the other options, so they are not looked at.
    if (!c.ok) continue;
    EXPECT_EQ(options.screenshotDelayMs, c.delayMs);
    // Stops the test if the request is missing or unexpected, because the lines below dereference
    // it.
    ASSERT_EQ(options.live.has_value(), c.host != nullptr);
    if (!c.host) continue;
    EXPECT_EQ(options.live->host, c.host);
    EXPECT_EQ(options.live->port, c.port);
    EXPECT_EQ(options.live->user, c.user);
    EXPECT_EQ(options.live->password, u"secret");
    // A launch from the command line arrives already confirmed, with the same value the Connect
    // dialog's settings carry when they are accepted.
    EXPECT_EQ(options.live->confirmed, 1u);
  }
}

// Camera, day and time are accepted together or not at all, and in company with --playback.
// Refused values include camera 17, month 13 in 20071315, minute 60 in 17:60:30 and a day of seven
// digits. --remember needs a launch, live or playback, to belong to.
TEST(CommandLine, PlaybackQuickLaunchChoosesARecordingWhenAllThreePartsAreGiven) {
  struct Case {
    QStringList arguments;
    bool ok;
    bool recording = false;
    bool remember = false;
  } cases[] = {
      {{"--playback", "127.0.0.1:5001"}, true},
      {{"--playback", "h:1", "--camera", "2", "--day", "20071215", "--time", "17:00:30"},
       true,
       true},
      {{"--remember", "--playback", "h:1"}, true, false, true},
      {{"--remember", "--live", "h:1"}, true, false, true},
      {{"--playback", "h:1", "--camera", "2"}, false},
      {{"--camera", "2", "--day", "20071215", "--time", "17:00:30"}, false},
      {{"--live", "h:1", "--camera", "2", "--day", "20071215", "--time", "17:00:30"}, false},
      {{"--playback", "h:1", "--camera", "17", "--day", "20071215", "--time", "17:00:30"}, false},
      {{"--playback", "h:1", "--camera", "2", "--day", "20071315", "--time", "17:00:30"}, false},
      {{"--playback", "h:1", "--camera", "2", "--day", "20071215", "--time", "17:60:30"}, false},
      {{"--playback", "h:1", "--camera", "2", "--day", "2007121", "--time", "17:00:30"}, false},
      {{"--playback", "h:1", "--live", "h:2"}, false},
      {{"--remember"}, false},
      {{"--playback", "h"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const app::LaunchOptions options = app::ParseCommandLine(c.arguments, QStringLiteral("secret"));
    EXPECT_EQ(options.error.isEmpty(), c.ok) << options.error.toStdString();
    if (!c.ok) continue;
    EXPECT_EQ(options.remember, c.remember);
    ASSERT_EQ(options.recording.has_value(), c.recording);
    // A single row chooses a recording, so its values are written out here: "17:00:30" must come
    // apart as hour 17, minute 0 and second 30.
    if (c.recording) {
      EXPECT_EQ(options.recording->camera, 2);
      EXPECT_EQ(options.recording->date, 20071215u);
      EXPECT_EQ(options.recording->hour, 17);
      EXPECT_EQ(options.recording->minute, 0);
      EXPECT_EQ(options.recording->second, 30);
    }
    // An accepted --live row gets here as well and has no playback request to check.
    if (options.playback) {
      EXPECT_EQ(options.playback->user, u"admin");
      EXPECT_EQ(options.playback->password, u"secret");
      EXPECT_EQ(options.playback->confirmed, 1u);
    }
  }
}

}  // namespace
