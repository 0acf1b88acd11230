// The live view's function bars, keys and taps against the in-process recorder: which buttons
// the recorder's capabilities leave, the preset pages, the image commands on the wire, the
// highlight and view toggles of the keys, full screen by taps, and snapshots.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolBar>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/qt/img_view_dlg.h"
#include "live/wire_formats.h"
#include "sim/camera/synthetic_camera.h"
#include "sim/recorder.h"
#include "tests/gui/gui_support.h"
#include "tests/gui/live_view_fixture.h"

namespace {

namespace cmd = liveview::command;
using liveview::Bar;

// The function bars belong to the plain generation, whose recorders report capabilities.
sim::RecorderConfig Plain() {
  // Cameras, modules and split views keep their defaults here; tests that need others change the
  // returned config before handing it to LiveView.
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  return config;
}

// Adds bar lookups and a reading of the recorder's received messages to the shared fixture, so a
// test can press a button on one side and check the bytes that arrive on the other.
struct LiveView : gui_test::LiveViewFixture {
  explicit LiveView(sim::RecorderConfig config = Plain()) : LiveViewFixture(std::move(config)) {}

  QAction* Action(Bar bar, uint32_t id) { return dialog->BarWidgets().Action(bar, id); }
  // Runs the command synchronously, so its local effects can be checked on the next line. Qt
  // ignores trigger() on an explicitly disabled action, so tests of governed buttons report a
  // grant first. A failed assertion leaves this helper but not the calling test.
  void Trigger(Bar bar, uint32_t id) {
    QAction* action = Action(bar, id);
    ASSERT_NE(action, nullptr) << id;
    action->trigger();
  }
  // The ids of the visible buttons of `bar`, in bar order.
  std::vector<uint32_t> VisibleButtons(Bar bar) {
    // Asks the actions, not the toolbar: an action can count as visible while its bar is hidden.
    std::vector<uint32_t> ids;
    for (QAction* action : dialog->BarWidgets().Toolbar(bar)->actions())
      if (action->isVisible()) ids.push_back(action->data().toUInt());
    return ids;
  }
  // Payloads of the main connection's messages with `code`, from the `from`-th message on.
  std::vector<std::vector<uint8_t>> Payloads(uint32_t code, size_t from = 0) {
    std::vector<std::vector<uint8_t>> payloads;
    // Works on one local copy of the message list. `from` indexes that whole list, across
    // connections and codes, which is why callers take Received().size() as their mark before
    // pressing anything.
    const std::vector<sim::ClientMessage> all = recorder->Received();
    for (size_t i = from; i < all.size(); ++i)
      if (all[i].connection == sim::Connection::kMain && all[i].code == code)
        payloads.push_back(all[i].payload);
    return payloads;
  }
  bool WaitForPayloads(uint32_t code, size_t from, size_t count) {
    // `count` is a minimum, so tests that care about exact content compare Payloads() with the
    // full expected list afterwards.
    return gui_test::RunUntil([&] { return Payloads(code, from).size() >= count; });
  }
  void Press(int key) {
    // The release follows at once, which makes this a short press; a held key needs separate Key()
    // calls with time between them.
    Key(QEvent::KeyPress, key);
    Key(QEvent::KeyRelease, key);
  }
};

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  // Puts the lowest byte of each word first: Words({75, 1}) gives 4B 00 00 00 01 00 00 00.
  std::vector<uint8_t> bytes;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return bytes;
}

TEST(FunctionBars, EveryBarHasItsButtonsAndTooltips) {
  LiveView view;
  // No connection is awaited here, because the layout, icons and tooltips must not depend on what
  // a recorder reports.
  ASSERT_TRUE(view.recorder);
  for (const liveview::BarLayout& layout : liveview::BarLayouts()) {
    SCOPED_TRACE(static_cast<uint32_t>(layout.bar));
    QToolBar* toolbar = view.dialog->BarWidgets().Toolbar(layout.bar);
    ASSERT_NE(toolbar, nullptr);
    // actions() includes hidden actions, so button i of the layout lines up with action i whatever
    // the capabilities have hidden.
    ASSERT_EQ(toolbar->actions().size(), static_cast<qsizetype>(layout.buttons.size()));
    for (size_t i = 0; i < layout.buttons.size(); ++i) {
      EXPECT_EQ(toolbar->actions()[i]->data().toUInt(), layout.buttons[i]);
      EXPECT_FALSE(toolbar->actions()[i]->icon().isNull());
    }
  }
  struct Tip {
    Bar bar;
    uint32_t id;
    const char* text;
  };
  // Texts are compared exactly, down to the double space in "Stop  Current". QAction falls back to
  // its text when it has no tooltip, so the empty entry for 32863 means that its text is empty
  // too.
  const Tip tips[] = {
      {Bar::kMain, cmd::kExit, "Exit"},
      {Bar::kMain, cmd::kViewCameraStatus, "View Camera Status"},
      {Bar::kFocus, cmd::kZoomIn, "Camera Zoom Out"},
      {Bar::kFocus, cmd::kZoomOut, "Camera Zoom In"},
      {Bar::kFocus, cmd::kFocusFar, "Camera Focus Far"},
      {Bar::kMove, cmd::kMoveHome, "Move Camera Home"},
      {Bar::kPreset, cmd::kPreviousPage2, "Previous"},
      {Bar::kPreset, cmd::GoPreset(16), "Go Preset 16"},
      {Bar::kImage, cmd::kSize176, "Image Size 176x144"},
      {Bar::kMonitoring, cmd::kStopCurrentMonitoring, "Stop  Current Camera Monitoring"},
      {Bar::kOutput, 32862, "Force Output 15"},
      {Bar::kOutput, 32863, ""},
  };
  for (const Tip& tip : tips) {
    SCOPED_TRACE(tip.id);
    ASSERT_NE(view.Action(tip.bar, tip.id), nullptr);
    EXPECT_EQ(view.Action(tip.bar, tip.id)->toolTip(), QString::fromUtf8(tip.text));
  }
}

TEST(FunctionBars, CapabilityBitsDecideTheButtonsShown) {
  LiveView view;
  ASSERT_TRUE(view.Connected());
  EXPECT_TRUE(view.dialog->BarWidgets().Toolbar(Bar::kMain)->isVisible()) << "after connect";

  // One capability bit with the buttons it must bring up; the other governed buttons must then
  // stay hidden.
  struct BitCase {
    uint32_t bits;
    std::vector<std::pair<Bar, uint32_t>> shown;
  };
  // Bits 8 and 9 both bring up the monitoring function on the main bar, so either one is enough
  // for it, while the buttons on the monitoring bar are split between them.
  const BitCase cases[] = {
      {1u << 0, {{Bar::kMove, cmd::kMoveHome}}},
      {1u << 1, {{Bar::kFocus, cmd::kAutoFocus}}},
      {1u << 2, {{Bar::kMove, cmd::kMoveUp}, {Bar::kMove, cmd::kMoveDown}}},
      {1u << 3, {{Bar::kMove, cmd::kMoveLeft}, {Bar::kMove, cmd::kMoveRight}}},
      {1u << 4, {{Bar::kFocus, cmd::kZoomIn}, {Bar::kFocus, cmd::kZoomOut}}},
      {1u << 5, {{Bar::kFocus, cmd::kFocusFar}, {Bar::kFocus, cmd::kFocusNear}}},
      {1u << 6, {{Bar::kMove, cmd::kAutoMove}}},
      {1u << 7, {{Bar::kMain, cmd::kPresetFunction}}},
      {1u << 8,
       {{Bar::kMain, cmd::kMonitoringFunction},
        {Bar::kMonitoring, cmd::kCurrentMonitoring},
        {Bar::kMonitoring, cmd::kStartAllMonitoring}}},
      {1u << 9,
       {{Bar::kMain, cmd::kMonitoringFunction},
        {Bar::kMonitoring, cmd::kStopCurrentMonitoring},
        {Bar::kMonitoring, cmd::kStopAllMonitoring}}},
      {1u << 11, {{Bar::kMain, cmd::kIoFunction}}},
  };
  // Every button any bit governs.
  std::vector<std::pair<Bar, uint32_t>> governed;
  for (const BitCase& c : cases) governed.insert(governed.end(), c.shown.begin(), c.shown.end());

  for (const BitCase& c : cases) {
    SCOPED_TRACE(c.bits);
    // The pass with 0 comes first and must clear what the previous case showed. For bit 2, for
    // example, bits 0 hides all governed buttons, then bits 4 shows just the up and down moves.
    for (uint32_t bits : {0u, c.bits}) {
      // Calling this directly avoids a round trip to the recorder. The bits are the variable here;
      // pan/tilt/zoom stays present and the module count stays at one.
      view.dialog->ApplyCapabilities(bits, true, 1);
      for (const auto& [bar, id] : governed) {
        bool expected = false;
        // Bar and id are compared as a pair, so the right id on the wrong bar would not count as
        // expected.
        if (bits != 0)
          for (const auto& shown : c.shown) expected |= shown == std::make_pair(bar, id);
        EXPECT_EQ(view.Action(bar, id)->isVisible(), expected) << bits << " " << id;
      }
      // No bit governs these three, so they must be visible in the pass with 0 as well.
      EXPECT_TRUE(view.Action(Bar::kMain, cmd::kViewCameraStatus)->isVisible());
      EXPECT_TRUE(view.Action(Bar::kImage, cmd::kSnapshot)->isVisible());
      EXPECT_TRUE(view.Action(Bar::kMain, cmd::kFocusFunction)->isVisible());
      // Which module buttons show depends on the module count, not on the bits: with a count of
      // one the first is there and its neighbour is not.
      if (bits & (1u << 11)) {
        EXPECT_TRUE(view.Action(Bar::kModule, cmd::kFirstModule)->isVisible());
        EXPECT_FALSE(view.Action(Bar::kModule, cmd::kFirstModule + 1)->isVisible()) << "one module";
      }
      // Applying capabilities changes buttons but must not switch bars. The buttons checked above
      // on the other bars are visible as actions while their toolbars stay hidden.
      for (const liveview::BarLayout& layout : liveview::BarLayouts())
        EXPECT_EQ(view.dialog->BarWidgets().Toolbar(layout.bar)->isVisible(),
                  layout.bar == Bar::kMain);
    }
  }
  // 0xFFF sets bits 0 to 11, bit 11 for modules included. The buttons are still hidden, so missing
  // pan/tilt/zoom and a module count of zero outrank the bits.
  view.dialog->ApplyCapabilities(0xFFF, false, 0);
  EXPECT_FALSE(view.Action(Bar::kMain, cmd::kFocusFunction)->isVisible()) << "no pan/tilt/zoom";
  EXPECT_FALSE(view.Action(Bar::kMain, cmd::kMoveFunction)->isVisible());
  EXPECT_FALSE(view.Action(Bar::kMain, cmd::kIoFunction)->isVisible()) << "no modules";
}

// The lists hold visible button ids in bar order. An empty `afterNext` marks a count without
// paging, and the test stops there for that case.
struct PresetCase {
  uint32_t count;
  std::vector<uint32_t> first;          // page 1
  std::vector<uint32_t> afterNext;      // page 2, after the first "Next"
  std::vector<uint32_t> afterNextNext;  // page 3, after the second "Next"
};

TEST(FunctionBars, PresetBarPagesFollowThePresetCount) {
  // Seven presets need no paging. With more, the first list also holds the later pages' buttons,
  // 14 in total for 10 presets and 22 for 16, and "Next" hides those of the earlier pages. With 10
  // presets the second "Next" wraps round to the first list; with 16 it reaches a third page that
  // holds the rest.
  const PresetCase cases[] = {
      {7, {32805, 32795, 32796, 32797, 32798, 32799, 32800, 32801}, {}, {}},
      {10,
       {32805, 32889, 32795, 32796, 32797, 32798, 32799, 32800, 32801, 65535, 32892, 32802, 32882,
        32883},
       {65535, 32892, 32802, 32882, 32883},
       {32805, 32889, 32795, 32796, 32797, 32798, 32799, 32800, 32801, 65535, 32892, 32802, 32882,
        32883}},
      {16,
       {32805, 32889, 32795, 32796, 32797, 32798, 32799, 32800, 32801, 65535, 32892,
        32802, 32882, 32883, 32884, 32885, 32886, 32887, 32893, 32894, 32890, 32891},
       {65535, 32892, 32802, 32882, 32883, 32884, 32885, 32886, 32887},
       {32893, 32894, 32890, 32891}},
  };
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.count);
    sim::RecorderConfig config = Plain();
    // Each camera gets the same count, so the result does not hinge on which one is chosen.
    for (sim::CameraConfig& camera : config.cameras) camera.presetCount = c.count;
    LiveView view(config);
    ASSERT_TRUE(view.Connected());
    // A split view has no presets; a camera has its own.
    view.dialog->ChooseCamera(0);
    // The session's count and the bars are awaited separately, because the number reaching the
    // session does not prove that the buttons have been updated yet.
    ASSERT_TRUE(gui_test::RunUntil(
        [&] { return view.dialog->Core().Session().presetCount.load() == c.count; }));
    // The camera's own answer sets the bars: its presets and pan/tilt/zoom are there.
    ASSERT_TRUE(gui_test::RunUntil(
        [&] { return view.Action(Bar::kMain, cmd::kPresetFunction)->isVisible(); }));
    EXPECT_TRUE(view.Action(Bar::kMain, cmd::kFocusFunction)->isVisible());
    view.ReportControl(1);  // the preset buttons work only under the recorder's grant
    view.Trigger(Bar::kMain, cmd::kPresetFunction);
    // Opening a function bar replaces the main bar, so the two are not shown together.
    EXPECT_FALSE(view.dialog->BarWidgets().Toolbar(Bar::kMain)->isVisible());
    ASSERT_TRUE(view.dialog->BarWidgets().Toolbar(Bar::kPreset)->isVisible());
    EXPECT_EQ(view.VisibleButtons(Bar::kPreset), c.first);
    if (c.afterNext.empty()) continue;
    view.Trigger(Bar::kPreset, cmd::kNextPage1);
    EXPECT_EQ(view.VisibleButtons(Bar::kPreset), c.afterNext);
    view.Trigger(Bar::kPreset, cmd::kNextPage2);
    EXPECT_EQ(view.VisibleButtons(Bar::kPreset), c.afterNextNext);
    // For 16 presets this is pressed from page 3 and still leads to page 1, so the command returns
    // to the first page and does not step back by one.
    view.Trigger(Bar::kPreset, cmd::kPreviousPage2);
    EXPECT_EQ(view.VisibleButtons(Bar::kPreset), c.first);
    view.Trigger(Bar::kPreset, 32805);  // "Back to Camera Function"
    EXPECT_TRUE(view.dialog->BarWidgets().Toolbar(Bar::kMain)->isVisible());
    EXPECT_FALSE(view.dialog->BarWidgets().Toolbar(Bar::kPreset)->isVisible());
  }
}

TEST(FunctionBars, ImageCommandsReachTheRecorder) {
  LiveView view;
  ASSERT_TRUE(view.Connected());
  EXPECT_TRUE(gui_test::SaveScreenshot(*view.dialog, QStringLiteral("live-view-main-bar")));
  view.Trigger(Bar::kMain, cmd::kImageFunction);
  ASSERT_TRUE(view.dialog->BarWidgets().Toolbar(Bar::kImage)->isVisible());
  EXPECT_FALSE(view.dialog->BarWidgets().Toolbar(Bar::kMain)->isVisible());
  EXPECT_TRUE(gui_test::SaveScreenshot(*view.dialog, QStringLiteral("live-view-image-bar")));

  // Taken after connecting, so messages sent while the session started do not count. One mark
  // serves the whole test because Payloads() also filters by code.
  const size_t mark = view.recorder->Received().size();
  view.Trigger(Bar::kImage, cmd::kHighQuality);
  view.Trigger(Bar::kImage, cmd::kLowQuality);
  view.Trigger(Bar::kImage, cmd::kMidQuality);
  ASSERT_TRUE(view.WaitForPayloads(live::plain::kQuality, mark, 3));
  // The order follows the presses: high sends 75 and 1, low 30 and 2, middle 50 and 2. Comparing
  // whole lists also catches a repeated or extra message.
  const std::vector<std::vector<uint8_t>> quality = {Words({75, 1}), Words({30, 2}),
                                                     Words({50, 2})};
  EXPECT_EQ(view.Payloads(live::plain::kQuality, mark), quality);

  view.Trigger(Bar::kImage, cmd::kSize320);
  view.Trigger(Bar::kImage, cmd::kSize176);
  ASSERT_TRUE(view.WaitForPayloads(live::plain::kPictureSize, mark, 2));
  // The payload is a code and not a width: the 320 button sends 0 and the 176 button sends 1.
  const std::vector<std::vector<uint8_t>> sizes = {Words({0}), Words({1})};
  EXPECT_EQ(view.Payloads(live::plain::kPictureSize, mark), sizes);

  view.Trigger(Bar::kImage, cmd::kRotate);
  ASSERT_TRUE(view.WaitForPayloads(live::plain::kRotate, mark, 1));
  // Pictures already under way when the rotation was requested may still be shown, so ten more are
  // awaited before the screenshot is taken.
  const uint32_t shown = view.dialog->Core().Presentation().PicturesShown();
  ASSERT_TRUE(gui_test::RunUntil(
      [&] { return view.dialog->Core().Presentation().PicturesShown() >= shown + 10; }));
  EXPECT_TRUE(gui_test::SaveScreenshot(*view.dialog, QStringLiteral("live-view-rotated")));
  view.Trigger(Bar::kImage, cmd::kRotate);
  ASSERT_TRUE(view.WaitForPayloads(live::plain::kRotate, mark, 2));
  // The same button toggles: the first press sends 1 and the second sends 0.
  const std::vector<std::vector<uint8_t>> rotations = {Words({1}), Words({0})};
  EXPECT_EQ(view.Payloads(live::plain::kRotate, mark), rotations);

  view.Trigger(Bar::kImage, 32816);  // "Back to Camera Function"
  EXPECT_TRUE(view.dialog->BarWidgets().Toolbar(Bar::kMain)->isVisible());
}

TEST(FunctionBars, CameraStatusViewSwitchesAndAsksForTheStatus) {
  LiveView view;
  ASSERT_TRUE(view.Connected());
  const size_t mark = view.recorder->Received().size();
  view.Trigger(Bar::kMain, cmd::kViewCameraStatus);
  // The switch is local and takes effect within the press, so it is checked before any answer from
  // the recorder.
  EXPECT_NE(view.dialog->Core().Session().cameraStatusView.load(), 0u);
  ASSERT_TRUE(view.WaitForPayloads(live::plain::kCameraStatus, mark, 2)) << "asked, then repeated";
  // Gives the answer time to arrive and be painted before the screenshot.
  gui_test::RunFor(200);
  EXPECT_TRUE(gui_test::SaveScreenshot(*view.dialog, QStringLiteral("live-view-camera-status")));
  // Another bar switches the status view off.
  view.Trigger(Bar::kMain, cmd::kImageFunction);
  EXPECT_EQ(view.dialog->Core().Session().cameraStatusView.load(), 0u);
}

TEST(FunctionBars, ModuleAndMonitoringBarsComeAndGo) {
  LiveView view;
  ASSERT_TRUE(view.Connected());
  // The split view offers monitoring and the recorder's one module.
  ASSERT_TRUE(gui_test::RunUntil([&] {
    // Both buttons depend on the capabilities, which may arrive after the connection itself, so
    // they are awaited before being pressed.
    return view.Action(Bar::kMain, cmd::kIoFunction)->isVisible() &&
           view.Action(Bar::kMain, cmd::kMonitoringFunction)->isVisible();
  }));
  // The label and edit widgets stay the same objects while the bars change; just their visibility
  // is swapped, so the pointers can be fetched once.
  QWidget* timeLabel = view.dialog->Control(app::ImgViewDlg::kTimeLabel);
  QWidget* ioLabel = view.dialog->Control(app::ImgViewDlg::kIoLabel);
  QWidget* ioEdit = view.dialog->Control(app::ImgViewDlg::kIoEdit);

  view.Trigger(Bar::kMain, cmd::kIoFunction);
  EXPECT_TRUE(view.dialog->BarWidgets().Toolbar(Bar::kModule)->isVisible());
  // I/O mode and the visible controls must change together: the I/O label and edit replace the
  // time label, and going back to the main bar reverses this.
  EXPECT_TRUE(view.dialog->Bars().IoMode());
  EXPECT_TRUE(ioLabel->isVisible());
  EXPECT_TRUE(ioEdit->isVisible());
  EXPECT_FALSE(timeLabel->isVisible());
  view.Trigger(Bar::kModule, 32868);  // "Back to Camera Function"
  EXPECT_TRUE(view.dialog->BarWidgets().Toolbar(Bar::kMain)->isVisible());
  EXPECT_FALSE(view.dialog->Bars().IoMode());
  EXPECT_FALSE(ioLabel->isVisible());
  EXPECT_TRUE(timeLabel->isVisible());

  view.Trigger(Bar::kMain, cmd::kMonitoringFunction);
  ASSERT_TRUE(view.dialog->BarWidgets().Toolbar(Bar::kMonitoring)->isVisible());
  // The four commands have different codes, so a single mark is enough to find one new message for
  // each.
  const size_t mark = view.recorder->Received().size();
  struct Monitor {
    uint32_t id;
    uint32_t code;
  };
  const Monitor monitors[] = {
      {cmd::kCurrentMonitoring, live::plain::kStartCameraMonitoring},
      {cmd::kStopCurrentMonitoring, live::plain::kStopCameraMonitoring},
      {cmd::kStartAllMonitoring, live::plain::kStartAllMonitoring},
      {cmd::kStopAllMonitoring, live::plain::kStopAllMonitoring},
  };
  for (const Monitor& m : monitors) {
    SCOPED_TRACE(m.id);
    view.Trigger(Bar::kMonitoring, m.id);
    // Not asserted, so one command that fails to arrive does not keep the remaining ones from
    // being tried.
    EXPECT_TRUE(view.WaitForPayloads(m.code, mark, 1));
  }
  view.Trigger(Bar::kMonitoring, 32879);  // "Back to Camera Function"
  EXPECT_TRUE(view.dialog->BarWidgets().Toolbar(Bar::kMain)->isVisible());
  EXPECT_FALSE(view.dialog->BarWidgets().Toolbar(Bar::kMonitoring)->isVisible());
}

// A recorder of three modules: the module bar offers modules 1 to 3 and no others.
TEST(FunctionBars, ModuleBarOffersTheRecordersModulesOnly) {
  sim::RecorderConfig config = Plain();
  // Three default modules; their number is what decides the buttons, not their settings.
  config.ioModules = std::vector<sim::IoModuleConfig>(3);
  LiveView view(config);
  ASSERT_TRUE(view.Connected());
  ASSERT_TRUE(
      gui_test::RunUntil([&] { return view.Action(Bar::kMain, cmd::kIoFunction)->isVisible(); }));
  view.Trigger(Bar::kMain, cmd::kIoFunction);
  ASSERT_TRUE(view.dialog->BarWidgets().Toolbar(Bar::kModule)->isVisible());
  const std::vector<uint32_t> shown = view.VisibleButtons(Bar::kModule);
  for (uint32_t module = 0; module < 8; ++module) {
    // Searches for the module ids instead of comparing the whole list, because the bar also
    // carries its "Back" button. With three modules, offsets 0 to 2 must be found and 3 to 7 must
    // not.
    const bool present =
        std::find(shown.begin(), shown.end(), cmd::kFirstModule + module) != shown.end();
    EXPECT_EQ(present, module < 3) << "IO Module " << module + 1;
  }
}

// "Camera Preset Function" stays offered on a camera without pan/tilt/zoom when the recorder
// sets its bit; pressing it leaves the main bar and shows no bar. Choosing a camera brings
// the main bar back.
TEST(FunctionBars, PresetFunctionOnACameraWithoutPanTiltZoomShowsNoBar) {
  sim::RecorderConfig config = Plain();
  config.multiviewFlags = 0;  // the box starts at camera 1
  config.cameras[0].hasPtz = 0;
  // Bit 7 alone, which is 128, offers presets and nothing else that the bits govern.
  config.cameras[0].capabilityBits = 1u << 7;
  LiveView view(config);
  ASSERT_TRUE(view.Connected());
  // With control granted, a disabled button cannot be the reason that no bar appears.
  view.ReportControl(1);
  ASSERT_TRUE(gui_test::RunUntil(
      [&] { return view.Action(Bar::kMain, cmd::kPresetFunction)->isVisible(); }));
  EXPECT_FALSE(view.Action(Bar::kMain, cmd::kFocusFunction)->isVisible());
  view.Trigger(Bar::kMain, cmd::kPresetFunction);
  for (const liveview::BarLayout& layout : liveview::BarLayouts()) {
    EXPECT_FALSE(view.dialog->BarWidgets().Toolbar(layout.bar)->isVisible())
        << static_cast<int>(layout.bar);
  }
  // The index counts from zero, so this is the second camera, which keeps its default
  // configuration.
  view.dialog->ChooseCamera(1);
  EXPECT_TRUE(gui_test::RunUntil(
      [&] { return view.dialog->BarWidgets().Toolbar(Bar::kMain)->isVisible(); }));
}

// Camera control repeats a move while its button is held: the bars tell, from any thread,
// whether a button is down, and forget it when the button is disabled or goes away.
TEST(FunctionBars, HeldButtonsReportThemselvesPressed) {
  sim::RecorderConfig config = Plain();
  config.multiviewFlags = 0;  // camera 1, a dome camera, is shown
  LiveView view(config);
  ASSERT_TRUE(view.Connected());
  ASSERT_TRUE(gui_test::RunUntil([&] { return view.Action(Bar::kMain, cmd::kMoveFunction)->isVisible(); }));
  // The move buttons must be enabled before the mouse events, since Qt does not let a disabled
  // button go down.
  view.ReportControl(1);
  view.Trigger(Bar::kMain, cmd::kMoveFunction);
  ASSERT_TRUE(view.dialog->BarWidgets().Toolbar(Bar::kMove)->isVisible());
  QToolBar* bar = view.dialog->BarWidgets().Toolbar(Bar::kMove);
  // trigger() would run the command without holding anything down, so the test needs the button
  // widget that the toolbar made for this action.
  QWidget* button = bar->widgetForAction(view.Action(Bar::kMove, cmd::kMoveLeft));
  ASSERT_NE(button, nullptr);
  // Qt expects `buttons` to give the state after the event: still the left button on a press, none
  // on a release. The centre of the widget makes sure that the button is hit, and sendEvent()
  // delivers before it returns.
  const auto mouse = [&](QEvent::Type type) {
    const QPointF centre(button->width() / 2.0, button->height() / 2.0);
    QMouseEvent event(type, centre, button->mapToGlobal(centre), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(button, &event);
  };
  // Reads the state from a second thread while the GUI thread is blocked in join(). An IsPressed()
  // that waited for the GUI thread would therefore hang here. The plain bool needs no atomic
  // because join() orders the write before the read.
  const auto pressedElsewhere = [&](uint32_t id) {
    bool pressed = false;
    std::thread reader([&] { pressed = view.dialog->BarWidgets().IsPressed(id); });
    reader.join();
    return pressed;
  };
  const app::FunctionBarWidgets& widgets = view.dialog->BarWidgets();
  EXPECT_FALSE(pressedElsewhere(cmd::kMoveLeft));
  mouse(QEvent::MouseButtonPress);
  EXPECT_TRUE(pressedElsewhere(cmd::kMoveLeft));
  EXPECT_FALSE(widgets.IsPressed(cmd::kMoveRight));
  mouse(QEvent::MouseButtonRelease);
  EXPECT_FALSE(pressedElsewhere(cmd::kMoveLeft));

  mouse(QEvent::MouseButtonPress);
  view.ReportControl(0);  // control withdrawn: the button is disabled under the finger
  // The mouse is still down at this point, so the state has to be cleared by the disabling itself
  // and not by a release event.
  EXPECT_FALSE(widgets.IsPressed(cmd::kMoveLeft));
  view.ReportControl(1);
  // Ends the first press after control is back, so the next press starts from a button that is up.
  mouse(QEvent::MouseButtonRelease);
  mouse(QEvent::MouseButtonPress);
  view.Trigger(Bar::kMove, 32804);  // "Back to Camera Function": the bar goes away
  // No release is sent before the bar changes; a state left behind here would have camera control
  // go on repeating the move.
  EXPECT_FALSE(widgets.IsPressed(cmd::kMoveLeft));
  EXPECT_FALSE(widgets.IsPressed(99999)) << "no such button";
}

TEST(FunctionBars, ExitClosesTheDialogAfterTeardown) {
  LiveView view;
  ASSERT_TRUE(view.Connected());
  view.Trigger(Bar::kMain, cmd::kExit);
  EXPECT_FALSE(view.dialog->isVisible());
  // A QDialog's result starts as Rejected, so Accepted shows that the exit command closed it
  // deliberately.
  EXPECT_EQ(view.dialog->result(), QDialog::Accepted);
  // Closing hides the dialog but leaves the object alive, so its session can still be read.
  EXPECT_EQ(view.dialog->Core().Session().closing.load(), 1u);
}

TEST(LiveViewKeys, ArrowsMoveTheHighlightAndEnterTogglesTheView) {
  LiveView view;
  ASSERT_TRUE(view.Connected());
  live::LiveSession& session = view.dialog->Core().Session();
  ASSERT_EQ(view.Box().currentText(), "16 Channel");
  // 0xF marks channels 0 to 3 as active. The highlight skips inactive channels, so the key steps
  // below give the expected cells once this has arrived.
  ASSERT_TRUE(gui_test::RunUntil([&] { return session.activeChannelBits.load() == 0xF; }))
      << session.activeChannelBits.load();

  // One key with the mask it must set while held and the cell that it must highlight, counted from
  // zero. The mask returns to 0 on release.
  struct Step {
    int key;
    int32_t mask;
    int subPicture;
  };
  // Four cameras in the 4x4 view: channels 0-3 are usable. Up and down walk the columns.
  const Step steps[] = {
      {Qt::Key_Right, 256, 1}, {Qt::Key_Right, 256, 2}, {Qt::Key_Down, 32, 3},
      {Qt::Key_Down, 32, 0},   {Qt::Key_Left, 128, 3},  {Qt::Key_Up, 16, 2},
  };
  // The highlight starts at cell 0, and two steps right lead to 2. Down from 2 passes the inactive
  // cells 6, 10 and 14 and goes on at the top of the next column, 3. Down again wraps to 0, left
  // wraps back to 3, and up ends at 2.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.key);
    view.Key(QEvent::KeyPress, step.key);
    EXPECT_EQ(view.dialog->KeyMoveMask(), step.mask);
    EXPECT_EQ(session.selectedSubPicture.load(), step.subPicture);
    view.Key(QEvent::KeyRelease, step.key);
    EXPECT_EQ(view.dialog->KeyMoveMask(), 0);
  }

  // A short press opens the highlighted channel alone, the next one goes back.
  view.Press(Qt::Key_Return);
  // The steps ended on cell 2, which is entry 2 of the box, the third camera.
  EXPECT_EQ(view.Box().currentIndex(), 2);
  ASSERT_TRUE(gui_test::RunUntil([&] {
    // Searches the whole history because the latest request is what matters; the empty check must
    // come first, since back() on an empty vector is undefined.
    const auto views = view.Payloads(live::plain::kSelectView);
    return !views.empty() && views.back() == Words({2});
  }));
  view.Press(Qt::Key_Return);
  EXPECT_EQ(view.Box().currentText(), "16 Channel");
  // A split view has its own number on the wire: entry 6 of the box is sent as 18, while a camera
  // is sent as its index. The wait above has proved that there is at least one payload.
  ASSERT_TRUE(gui_test::RunUntil(
      [&] { return view.Payloads(live::plain::kSelectView).back() == Words({18}); }));

  // Held for two seconds, it is the long press camera control listens for.
  view.Key(QEvent::KeyPress, Qt::Key_Return);
  // The explicit limit of 4000 leaves room beyond the two seconds that the key must be held.
  ASSERT_TRUE(gui_test::RunUntil([&] { return view.dialog->KeyMoveMask() == 64; }, 4000));
  view.Key(QEvent::KeyRelease, Qt::Key_Return);
  // The release comes after the mask has reached 64, so it ends a long press and must leave the
  // view unchanged.
  EXPECT_EQ(view.Box().currentText(), "16 Channel") << "a long press does not toggle";
}

TEST(LiveViewTaps, TapsSwitchFullScreenAndOpenCells) {
  LiveView view;
  ASSERT_TRUE(view.Connected());
  // These three stand for the controls around the picture, which full screen hides and leaving it
  // brings back.
  QWidget* box = view.dialog->Control(app::ImgViewDlg::kCameraBox);
  QWidget* label = view.dialog->Control(app::ImgViewDlg::kCameraLabel);
  QWidget* time = view.dialog->Control(app::ImgViewDlg::kTimeEdit);

  // A tap in the bottom row is below the limit and does nothing.
  view.Tap(QPoint(10, view.dialog->PictureArea().height() - 2));
  EXPECT_FALSE(view.dialog->FullScreen());

  // On a single camera a tap enters full screen and the next leaves it.
  view.dialog->ChooseCamera(0);
  gui_test::RunFor(300);
  // Centred across but a third of the way down, which keeps the tap clear of the bottom row that
  // ignores taps.
  const QPoint centre(view.dialog->PictureArea().width() / 2,
                      view.dialog->PictureArea().height() / 3);
  view.Tap(centre);
  // Two states have to agree: the dialog's own flag and Qt's window state, checked on the next
  // line.
  EXPECT_TRUE(view.dialog->FullScreen());
  EXPECT_TRUE(view.dialog->isFullScreen()) << "the window itself fills the screen";
  EXPECT_FALSE(box->isVisible());
  EXPECT_FALSE(label->isVisible());
  EXPECT_FALSE(time->isVisible());
  view.Tap(centre);
  EXPECT_FALSE(view.dialog->FullScreen());
  EXPECT_FALSE(view.dialog->isFullScreen());
  EXPECT_TRUE(box->isVisible());
  EXPECT_TRUE(label->isVisible());
  EXPECT_TRUE(time->isVisible());

  // On the 4x4 view, a tap on the first cell opens camera 1 and stays out of full screen; the
  // next tap returns to the split view.
  view.dialog->ChooseCamera(6);
  // The cell rectangles come from presenting the split view, so a tap before that would have no
  // cell to hit; the channel in the cell must be active as well.
  ASSERT_TRUE(gui_test::RunUntil([&] {
    return !view.dialog->Core().Presentation().LastClientCells().grid4[0].IsEmpty() &&
           view.dialog->Core().Session().activeChannelBits.load() == 0xF;
  }));
  // A copy, so the tap point stays the same after the first tap has replaced the split view with a
  // single camera.
  const liveview::CellRects cells = view.dialog->Core().Presentation().LastClientCells();
  const QPoint first((cells.grid4[0].left + cells.grid4[0].right) / 2,
                     (cells.grid4[0].top + cells.grid4[0].bottom) / 2);
  view.Tap(first);
  EXPECT_FALSE(view.dialog->FullScreen());
  EXPECT_FALSE(view.dialog->isFullScreen());
  EXPECT_EQ(view.Box().currentIndex(), 0);
  // On a camera chosen from the box this tap entered full screen; on one opened from a cell it
  // leads back to the split view instead.
  view.Tap(first);
  EXPECT_EQ(view.Box().currentText(), "16 Channel");
}

TEST(FunctionBars, SnapshotIsWrittenUnderTheDeviceRootWithItsNotice) {
  // Its destructor removes the folder with the snapshot in it, so nothing is left on disk.
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QByteArray oldRoot = qgetenv("TAVIX_DEVICE_ROOT");
  // Set before the dialog is created, so the temporary folder is in force whenever the program
  // reads the variable.
  qputenv("TAVIX_DEVICE_ROOT", root.path().toUtf8());
  {
    // The inner scope destroys the dialog while the variable and the folder are still in place.
    LiveView view;
    ASSERT_TRUE(view.Connected());
    view.Trigger(Bar::kMain, cmd::kImageFunction);
    view.Trigger(Bar::kImage, cmd::kSnapshot);
    QDir folder(root.path() + QStringLiteral("/SnapShot"));
    ASSERT_TRUE(gui_test::RunUntil([&] {
      // Drops what QDir may have cached, so each poll looks at the disk. A folder that does not
      // exist yet just gives an empty list, and the wait goes on.
      folder.refresh();
      return !folder.entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty();
    }));
    const QStringList files = folder.entryList({QStringLiteral("*.jpg")}, QDir::Files);
    // One press must write exactly one file.
    ASSERT_EQ(files.size(), 1);
    QFile file(folder.filePath(files.front()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A JPEG stream begins with the start-of-image marker FF D8, so two bytes are enough to tell
    // the format.
    const QByteArray start = file.read(2);
    EXPECT_EQ(start, QByteArray("\xFF\xD8", 2)) << "a JPEG file";
    // The painter takes the notice and draws the file name with the next picture.
    ASSERT_TRUE(gui_test::RunUntil(
        [&] { return !view.dialog->Core().Presentation().Snapshot().NoticePending(); }));
  }
  // A null array means that the variable was not set before, so it is removed again; otherwise its
  // old value is put back for the tests that follow in this process.
  if (oldRoot.isNull())
    qunsetenv("TAVIX_DEVICE_ROOT");
  else
    qputenv("TAVIX_DEVICE_ROOT", oldRoot);
}

}  // namespace
