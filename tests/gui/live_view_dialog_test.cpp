// The live view dialog against the in-process recorder: moving pictures from both
// generations, the camera box and its choices, and the messages of a refused connect.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <memory>
#include <string>

#include "app/qt/img_view_dlg.h"
#include "app/qt/main_frame.h"
#include "app/qt/ppctavix_app.h"
#include "sim/camera/synthetic_camera.h"
#include "sim/recorder.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/live_view_fixture.h"

namespace {

// The live view asks for 176x144 pictures on connect and shows them at that size.
constexpr int kPictureArea = 176 * 144;

// Drives the live view dialog end to end against a simulated recorder and checks what a user would
// see: pictures, camera entries, row layout and refusal messages. LiveView adds measurements to
// the shared fixture: grabs without the bottom row, a running picture count, and the view numbers
// the recorder received. The tests wait on conditions through the event loop and then compare
// grabs or recorded requests. The last test goes through the main window's command instead, where
// the dialog blocks its caller and timers have to act from inside.
struct LiveView : gui_test::LiveViewFixture {
  explicit LiveView(sim::RecorderConfig config) : LiveViewFixture(std::move(config)) {}

  int RowHeight() { return Box().height(); }
  QImage Picture() { return gui_test::Above(dialog->PictureArea().grab().toImage(), RowHeight()); }
  uint32_t Shown() { return dialog->Core().Presentation().PicturesShown(); }
  bool WaitForPictures(uint32_t more) {
    // The target is relative to the count at the call, so pictures shown earlier do not satisfy
    // the wait. With 7 shown and 3 more wanted, it ends at 10.
    const uint32_t target = Shown() + more;
    return gui_test::RunUntil([&] { return Shown() >= target; });
  }
  // Code 14 requests on the main connection, with their view numbers.
  std::vector<uint32_t> ViewRequests() {
    std::vector<uint32_t> views;
    // The view number is the payload's first four bytes, lowest first: 10 00 00 00 in hex gives
    // 16. Shorter payloads are skipped to keep the indexing in range. The top byte is widened to
    // unsigned before its shift, because shifting a value of 128 or more by 24 would not fit a
    // signed int.
    for (const std::vector<uint8_t>& p : Requests(live::plain::kSelectView))
      if (p.size() >= 4) views.push_back(p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24);
    return views;
  }
};

sim::RecorderConfig Config(sim::Generation generation) {
  sim::RecorderConfig config;
  config.generation = generation;
  return config;
}

// One recorder generation with the exact camera box entries expected from it, in order.
struct MovingCase {
  const char* name;
  sim::Generation generation;
  QStringList entries;
};

TEST(LiveViewDialog, ShowsMovingPicturesAndListsCamerasThenSplitViews) {
  const MovingCase cases[] = {
      {"plain",
       sim::Generation::kPlain,
       {"Camera 1", "Camera 2", "Camera 3", "Camera 4", "4 Channel", "9 Channel", "16 Channel"}},
      {"tagged", sim::Generation::kTagged, {"Camera 1", "Camera 2", "Camera 3", "Camera 4"}},
  };
  for (const MovingCase& c : cases) {
    SCOPED_TRACE(c.name);
    LiveView view(Config(c.generation));
    ASSERT_TRUE(view.recorder);
    ASSERT_TRUE(gui_test::RunUntil([&] { return view.dialog->Core().Connected(); }));
    ASSERT_TRUE(view.WaitForPictures(3));
    EXPECT_EQ(view.Entries(), c.entries);
    EXPECT_TRUE(view.Box().isEnabled());
    const QImage first = view.Picture();
    // Ten further pictures separate the two grabs, giving the moving scene time to change visibly.
    ASSERT_TRUE(view.WaitForPictures(10));
    const QImage second = view.Picture();
    // 176 x 144 is 25344 pixels, so more than 19008 must be non-black. A partly painted picture
    // fails, while dark spots in the scene are tolerated.
    EXPECT_GT(gui_test::LitPixels(first), kPictureArea * 3 / 4) << "a whole picture is shown";
    EXPECT_GT(gui_test::DifferingPixels(first, second), 100) << "the pictures move";
  }
}

TEST(LiveViewDialog, BottomRowIsLaidOutInFifths) {
  LiveView view(Config(sim::Generation::kPlain));
  ASSERT_TRUE(view.recorder);
  ASSERT_TRUE(gui_test::RunUntil([&] { return view.dialog->isVisible(); }));
  const int cw = view.dialog->PictureArea().width();
  // Integer division can leave up to four pixels over, and the camera box takes them: at a width
  // of 243, f is 48 and the box gets 243 - 144 = 99 rather than 96.
  const int f = cw / 5;
  const int h = view.RowHeight();
  const int y = view.dialog->PictureArea().height() - h;
  struct Placed {
    int id;
    QRect rect;
    bool visible;
  };
  // The time and IO controls share the same two rectangles, so exactly one pair may be visible;
  // here it is the time pair.
  const Placed placed[] = {
      {app::ImgViewDlg::kTimeLabel, {0, y, f, h}, true},
      {app::ImgViewDlg::kTimeEdit, {f, y, f, h}, true},
      {app::ImgViewDlg::kIoLabel, {0, y, f, h}, false},
      {app::ImgViewDlg::kIoEdit, {f, y, f, h}, false},
      {app::ImgViewDlg::kCameraLabel, {2 * f, y, f, h}, true},
      {app::ImgViewDlg::kCameraBox, {3 * f, y, cw - 3 * f, h}, true},
  };
  for (const Placed& p : placed) {
    SCOPED_TRACE(p.id);
    QWidget* control = view.dialog->Control(p.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->geometry(), p.rect);
    EXPECT_EQ(control->isVisible(), p.visible);
  }
  EXPECT_EQ(static_cast<QLabel*>(view.dialog->Control(app::ImgViewDlg::kTimeLabel))->text(),
            "Time");
  EXPECT_EQ(static_cast<QLabel*>(view.dialog->Control(app::ImgViewDlg::kCameraLabel))->text(),
            "Camera");
  EXPECT_EQ(static_cast<QLabel*>(view.dialog->Control(app::ImgViewDlg::kIoLabel))->text(),
            "IO Time");
}

TEST(LiveViewDialog, ChoosingACameraAsksForItAndChangesThePicture) {
  LiveView view(Config(sim::Generation::kPlain));
  ASSERT_TRUE(view.recorder);
  ASSERT_TRUE(gui_test::RunUntil([&] { return view.dialog->Core().Connected(); }));
  ASSERT_TRUE(view.WaitForPictures(5));
  EXPECT_EQ(view.Box().currentText(), "16 Channel") << "the largest split view comes first";
  const QImage split = view.Picture();

  view.dialog->ChooseCamera(0);
  EXPECT_EQ(view.Box().currentIndex(), 0);
  // The empty check comes first because back() on an empty vector is undefined. Waiting for the
  // request before counting pictures keeps the ones shown before it out of the count.
  ASSERT_TRUE(gui_test::RunUntil([&] {
    const auto views = view.ViewRequests();
    return !views.empty() && views.back() == 0;
  }));
  ASSERT_TRUE(view.WaitForPictures(10));
  const QImage single = view.Picture();
  // A quarter of the area is 6336 pixels, far above the 100 that movement alone has to reach in
  // the moving picture test.
  EXPECT_GT(gui_test::DifferingPixels(split, single), kPictureArea / 4);
  EXPECT_TRUE(gui_test::SaveScreenshot(*view.dialog, QStringLiteral("live-view-camera-1")));

  // Index 4 is the first entry after the four cameras. The box index and the number sent differ
  // for split views: entry 4 is requested as view 16, whereas camera entry 0 is requested as view
  // 0.
  view.dialog->ChooseCamera(4);  // "4 Channel"
  ASSERT_TRUE(gui_test::RunUntil([&] { return view.ViewRequests().back() == 16; }));
  ASSERT_TRUE(view.WaitForPictures(10));
  EXPECT_EQ(view.Box().currentText(), "4 Channel");
  EXPECT_TRUE(gui_test::SaveScreenshot(*view.dialog, QStringLiteral("live-view-4-channel")));
}

// One way for the connect to fail. The configure function alters a plain configuration in place;
// the lambdas capture nothing, so they convert to this plain function pointer.
struct RefusalCase {
  const char* name;
  void (*configure)(sim::RecorderConfig&);
  QString firstMessage;
};

// Each refusal in the words the recorder's answer allows, in a box whose title is whole.
TEST(LiveViewDialog, RefusedConnectShowsItsMessageAndCloses) {
  const RefusalCase cases[] = {
      {"login refused", [](sim::RecorderConfig& c) { c.refuseLogin = true; },
       "Name Or Password Error, Re-Connect Again"},
      {"tagged login refused",
       [](sim::RecorderConfig& c) {
         c.generation = sim::Generation::kTagged;
         c.refuseLogin = true;
       },
       "Name Or Password Error, Re-Connect Again"},
      {"tagged media login refused",
       [](sim::RecorderConfig& c) {
         c.generation = sim::Generation::kTagged;
         c.refuseSideLogin = true;
       },
       "Connected Failed"},
      {"password refused", [](sim::RecorderConfig& c) { c.refusePassword = true; },
       "Name Or Password Error, Re-Connect Again"},
      {"no room", [](sim::RecorderConfig& c) { c.generation = sim::Generation::kRefuse; },
       "Too Many Users"},
      {"client refused", [](sim::RecorderConfig& c) { c.refuseClientCheck = true; },
       "Server Reject Tavix Client"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = Config(sim::Generation::kPlain);
    c.configure(config);
    // Declared before the view so that it is already polling when the connect starts and outlives
    // the dialog, whose message box would otherwise wait for a click.
    gui_test::MessageBoxAnswerer answerer;
    LiveView view(config);
    ASSERT_TRUE(view.recorder);
    ASSERT_TRUE(gui_test::RunUntil(
        [&] { return view.dialog->Core().Closed() && !view.dialog->isVisible(); }));
    // Stops the test before front() is called on an empty list.
    ASSERT_FALSE(answerer.Texts().isEmpty());
    EXPECT_EQ(answerer.Texts().front(), c.firstMessage);
    EXPECT_EQ(answerer.Titles().front(), QStringLiteral("Tavix Live"));
    EXPECT_TRUE(answerer.TitlesFit());
    EXPECT_EQ(view.dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(view.dialog->Core().Connected());
  }
}

}  // namespace

namespace {

TEST(LiveViewLaunch, LiveViewCommandRunsTheDialogAndReturnsToTheMainWindow) {
  // This test does not use the fixture, so it creates the QApplication itself before any
  // application object or timer.
  gui_test::EnsureApplication();
  std::unique_ptr<sim::Recorder> recorder =
      sim::Recorder::Start(Config(sim::Generation::kTagged), sim::MakeSyntheticCamera());
  ASSERT_TRUE(recorder);
  app::CPpctavixApp application;
  application.InitInstance();
  app::ConnectSettings& settings = application.Settings();
  settings.confirmed = 1;
  settings.host = u"127.0.0.1";
  const std::string port = std::to_string(recorder->Port());
  // Copies the port digit by digit into UTF-16, which works because decimal digits have the same
  // values in both encodings.
  settings.port = std::u16string(port.begin(), port.end());
  settings.user = u"admin";
  settings.password = u"1234";

  // The dialog runs modally inside the command; a watcher plays the user who closes it once
  // pictures are showing.
  QString titleDuringLiveView;
  bool sawPictures = false;
  QTimer watcher;
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    app::ImgViewDlg* dialog = application.CurrentLiveView();
    // The watcher also ticks before the dialog exists or is shown, and those ticks do nothing.
    if (!dialog || !dialog->isVisible()) return;
    if (dialog->Core().Presentation().PicturesShown() < 3) return;
    sawPictures = true;
    // The title is read before reject(), while the live view is still running, because it changes
    // back afterwards.
    titleDuringLiveView = application.MainFrame().windowTitle();
    dialog->reject();
  });
  watcher.start(20);
  // If pictures never arrive, this rejects the dialog after 15 seconds so that trigger() can
  // return, and sawPictures stays false. With the watcher as context object, the callback is
  // dropped once the watcher is destroyed.
  QTimer::singleShot(15000, &watcher, [&] {
    if (application.CurrentLiveView())
      application.CurrentLiveView()->reject();  // a bound on a hang
  });
  // Blocks until the dialog closes; the watcher and the time bound run from the dialog's own event
  // loop.
  application.MainFrame().Command(app::CMainFrame::kLiveView)->trigger();
  watcher.stop();

  EXPECT_TRUE(sawPictures);
  EXPECT_EQ(titleDuringLiveView, QStringLiteral("Tavix Live"));
  // The dialog object is still there after closing, so its session can be inspected until
  // DestroyDialogs is called.
  ASSERT_NE(application.CurrentLiveView(), nullptr);
  EXPECT_EQ(application.CurrentLiveView()->Core().Session().closing.load(), 1u) << "torn down";
  // The title may be restored a little after the command returns, so this keeps the event loop
  // running instead of comparing once.
  EXPECT_TRUE(gui_test::RunUntil(
      [&] { return application.MainFrame().windowTitle() == QStringLiteral("Welcome Tavix"); }));
  application.DestroyDialogs();
  recorder->Stop();
}

}  // namespace
