// The live view's answer to camera control's reports: which buttons work and which label
// reads "Time" or "Wait", in camera and I/O mode, and a tagged session that has no control
// channel; and the camera box that refills itself when its list opens without a selection.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include <vector>

#include "liveview/session/function_bars.h"
#include "tests/gui/live_view_fixture.h"

namespace {

namespace cmd = liveview::command;
using liveview::Bar;

sim::RecorderConfig Config(sim::Generation generation) {
  sim::RecorderConfig config;
  config.generation = generation;
  return config;
}

std::vector<uint32_t> Range(uint32_t first, uint32_t last) {
  std::vector<uint32_t> ids;
  for (uint32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// The buttons camera control governs outside I/O mode, and those of the outputs in I/O mode.
std::vector<uint32_t> CameraButtons() {
  std::vector<uint32_t> ids = Range(32784, 32802);
  for (uint32_t id : Range(32882, 32887)) ids.push_back(id);
  for (uint32_t id : {32890u, 32891u, 32806u, 32807u, 32808u}) ids.push_back(id);
  return ids;
}
std::vector<uint32_t> OutputButtons() {
  std::vector<uint32_t> ids = Range(32848, 32863);
  ids.push_back(cmd::kForceOutput);
  return ids;
}

struct LiveView : gui_test::LiveViewFixture {
  using LiveViewFixture::LiveViewFixture;

  // The shown buttons of `ids` on every bar that carries them: all enabled (1), all disabled
  // (0), mixed (-1) or none shown (-2). A hidden action always counts as disabled in Qt, so
  // only the shown ones tell.
  int Enabled(const std::vector<uint32_t>& ids) {
    int enabled = 0, disabled = 0;
    for (uint32_t id : ids)
      for (const liveview::BarLayout& layout : liveview::BarLayouts())
        if (QAction* action = dialog->BarWidgets().Action(layout.bar, id);
            action && action->isVisible())
          (action->isEnabled() ? enabled : disabled)++;
    if (enabled + disabled == 0) return -2;
    return disabled == 0 ? 1 : enabled == 0 ? 0 : -1;
  }
  // Count of the shown buttons of `ids`.
  int ShownCount(const std::vector<uint32_t>& ids) {
    int shown = 0;
    for (uint32_t id : ids)
      for (const liveview::BarLayout& layout : liveview::BarLayouts())
        if (QAction* action = dialog->BarWidgets().Action(layout.bar, id);
            action && action->isVisible())
          ++shown;
    return shown;
  }
  // Plain: shows camera 1, whose pan/tilt/zoom, presets and module bring every governed button
  // onto the bars.
  bool OnCameraWithControls() {
    dialog->ChooseCamera(0);
    return gui_test::RunUntil([&] {
      return dialog->BarWidgets().Action(Bar::kMain, cmd::kPresetFunction)->isVisible() &&
             dialog->BarWidgets().Action(Bar::kMain, cmd::kIoFunction)->isVisible();
    });
  }
  QString TextOf(int id) {
    QWidget* control = dialog->Control(id);
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    return QStringLiteral("<none>");
  }
};

TEST(ControlState, PlainSessionStartsWithoutControlAndWaits) {
  // A recorder that never grants control: camera control keeps asking, and the buttons wait.
  sim::RecorderConfig config = Config(sim::Generation::kPlain);
  config.controlGrant = sim::ControlGrant::kWithheld;
  LiveView view(config);
  ASSERT_TRUE(view.Connected());
  // Connecting showed the bars, which asked camera control's state: nobody granted it yet.
  ASSERT_TRUE(
      gui_test::RunUntil([&] { return view.TextOf(app::ImgViewDlg::kTimeLabel) == "Wait"; }));
  ASSERT_TRUE(view.OnCameraWithControls());
  EXPECT_GE(view.ShownCount(CameraButtons()), 20);
  EXPECT_EQ(view.Enabled(CameraButtons()), 0);
  EXPECT_EQ(view.Enabled({cmd::kExit, cmd::kImageFunction, cmd::kViewCameraStatus}), 1)
      << "the other commands need no control";
}

// A tagged session shows no pan/tilt/zoom buttons to look at.
constexpr int kUnseen = -2;

struct ControlCase {
  const char* name;
  sim::Generation generation;
  bool ioMode;
  uint8_t status;
  int cameraButtons;  // as Enabled() says
  int outputButtons;
  QString timeLabel, ioLabel, timeValue, ioValue;
};

TEST(ControlState, GrantAndWithdrawalSetButtonsLabelsAndValues) {
  // Each case reports its state after the previous case's; the values reported are 30 for
  // the camera and 12 for the module.
  const ControlCase cases[] = {
      {"camera granted", sim::Generation::kPlain, false, 1, 1, 1, "Time", "IO Time", "30", "12"},
      {"camera withdrawn", sim::Generation::kPlain, false, 0, 0, 1, "Wait", "IO Time", "30", "12"},
      // I/O mode leaves the camera's buttons and label as camera mode last set them.
      {"module withdrawn", sim::Generation::kPlain, true, 0, 0, 0, "Wait", "IO Wait", "30", "12"},
      {"module granted", sim::Generation::kPlain, true, 1, 0, 1, "Wait", "IO Time", "30", "12"},
      // No control channel: the report changes nothing of what the dialog started with.
      {"tagged withdrawn", sim::Generation::kTagged, false, 0, kUnseen, 1, "Time", "IO Time", "0",
       "0"},
      {"tagged granted", sim::Generation::kTagged, false, 1, kUnseen, 1, "Time", "IO Time", "0",
       "0"},
  };
  std::unique_ptr<LiveView> view;
  sim::Generation running = sim::Generation::kRefuse;
  for (const ControlCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!view || running != c.generation) {
      view.reset();
      view = std::make_unique<LiveView>(Config(c.generation));
      running = c.generation;
      ASSERT_TRUE(view->Connected());
      if (c.generation == sim::Generation::kPlain) {
        ASSERT_TRUE(view->OnCameraWithControls());
      }
    }
    if (c.ioMode && !view->dialog->Bars().IoMode()) {
      ASSERT_TRUE(gui_test::RunUntil([&] {
        return view->dialog->BarWidgets().Action(Bar::kMain, cmd::kIoFunction)->isVisible();
      }));
      view->dialog->Command(cmd::kIoFunction);
      ASSERT_TRUE(view->dialog->Bars().IoMode());
    }
    view->ReportControl(c.status, 30, 12);
    if (c.cameraButtons != kUnseen) {
      EXPECT_EQ(view->Enabled(CameraButtons()), c.cameraButtons);
    }
    EXPECT_EQ(view->Enabled(OutputButtons()), c.outputButtons);
    EXPECT_EQ(view->TextOf(app::ImgViewDlg::kTimeLabel), c.timeLabel);
    EXPECT_EQ(view->TextOf(app::ImgViewDlg::kIoLabel), c.ioLabel);
    EXPECT_EQ(view->TextOf(app::ImgViewDlg::kTimeEdit), c.timeValue);
    EXPECT_EQ(view->TextOf(app::ImgViewDlg::kIoEdit), c.ioValue);
  }
}

struct RefillCase {
  const char* name;
  sim::Generation generation;
  bool noCameras;       // a recorder that offers neither cameras nor split views
  bool dropSelection;   // the box has lost its selection when the list opens
  bool asksCameraList;  // opening sends the camera list command (plain code 5)
  QStringList entries;
  int selected;
};

TEST(CameraBox, OpeningTheListRefillsABoxWithoutSelection) {
  const QStringList plain = {"Camera 1",  "Camera 2",  "Camera 3",  "Camera 4",
                             "4 Channel", "9 Channel", "16 Channel"};
  const QStringList tagged = {"Camera 1", "Camera 2", "Camera 3", "Camera 4"};
  const RefillCase cases[] = {
      {"plain with a selection", sim::Generation::kPlain, false, false, false, plain, 6},
      {"plain without a selection", sim::Generation::kPlain, false, true, true, plain, 6},
      {"plain empty", sim::Generation::kPlain, true, false, true, {}, -1},
      {"tagged without a selection", sim::Generation::kTagged, false, true, false, tagged, -1},
  };
  for (const RefillCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = Config(c.generation);
    if (c.noCameras) {
      for (sim::CameraConfig& camera : config.cameras) camera.present = false;
      config.multiviewFlags = 0;
    }
    LiveView view(config);
    ASSERT_TRUE(gui_test::RunUntil([&] { return view.dialog->Core().Connected(); }));
    gui_test::RunFor(200);
    if (c.dropSelection) {
      view.dialog->Core().Logic().Box().selection = -1;
      view.Box().setCurrentIndex(-1);
    }
    const size_t asked = view.Requests(live::plain::kCameraList).size();
    view.Box().showPopup();
    view.Box().hidePopup();
    if (c.asksCameraList)
      EXPECT_TRUE(gui_test::RunUntil(
          [&] { return view.Requests(live::plain::kCameraList).size() == asked + 1; }));
    else
      gui_test::RunFor(200);
    EXPECT_EQ(view.Requests(live::plain::kCameraList).size(), asked + (c.asksCameraList ? 1 : 0));
    EXPECT_EQ(view.Entries(), c.entries);
    EXPECT_EQ(view.Box().currentIndex(), c.selected);
    EXPECT_EQ(view.dialog->Core().Logic().Box().selection, c.selected);
  }
}

}  // namespace
