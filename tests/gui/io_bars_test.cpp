// The live view's I/O bars against the simulated recorder: the module chosen reaches the
// session, "Get Input" opens the alarm dialog while the session polls the inputs and the
// recorder's report appears in it, closing it stops the polling, and the output buttons wait
// for the recorder's grant. And the camera status table, in the window and in full screen.
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "app/qt/io_control_dlg.h"
#include "live/byte_order.h"
#include "liveview/session/function_bars.h"
#include "platform/qt/dialog_builder.h"
#include "tests/gui/live_view_fixture.h"

namespace {

namespace cmd = liveview::command;
using liveview::Bar;

sim::RecorderConfig PlainWithAlarm() {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.ioModules[0].inputNames = {"Front door", "Back door"};
  config.ioModules[0].outputs = 10;
  sim::InputReport report;
  report.moduleBits[0] = 0x3;  // inputs 1 and 2 of module 1
  config.inputReports = {report};
  return config;
}

struct IoView : gui_test::LiveViewFixture {
  using LiveViewFixture::LiveViewFixture;

  QAction* Action(Bar bar, uint32_t id) { return dialog->BarWidgets().Action(bar, id); }
  // On camera 1, whose capabilities offer the module bar, with module 1 chosen.
  bool OnModuleOne() {
    dialog->ChooseCamera(0);
    if (!gui_test::RunUntil([&] { return Action(Bar::kMain, cmd::kIoFunction)->isVisible(); }))
      return false;
    dialog->Command(cmd::kIoFunction);
    dialog->Command(cmd::kFirstModule);
    return dialog->Bars().Shown(Bar::kInOut);
  }
  int ShownInputButtons() {
    int shown = 0;
    for (uint32_t id = cmd::kFirstInput; id < cmd::kFirstInput + 16; ++id)
      shown += Action(Bar::kInput, id) && Action(Bar::kInput, id)->isVisible();
    return shown;
  }
};

TEST(IoBars, TheModuleAndTheIoModeReachTheSession) {
  IoView view(PlainWithAlarm());
  ASSERT_TRUE(view.Connected());
  live::LiveSession& session = view.dialog->Core().Session();
  EXPECT_EQ(session.ioMode.load(), 0u);
  EXPECT_EQ(session.selectedModule.load(), 0);
  ASSERT_TRUE(view.OnModuleOne());
  EXPECT_EQ(session.ioMode.load(), 1u);
  EXPECT_EQ(session.selectedModule.load(), 1);
  // No grant yet: the way to the outputs and the outputs themselves wait for it.
  EXPECT_FALSE(view.Action(Bar::kInOut, cmd::kForceOutput)->isEnabled());
  view.dialog->Command(cmd::kForceOutput);
  ASSERT_TRUE(view.dialog->Bars().Shown(Bar::kOutput));
  EXPECT_TRUE(view.Action(Bar::kOutput, cmd::kOutputsSecondPage)->isVisible()) << "10 outputs";
  EXPECT_FALSE(view.Action(Bar::kOutput, cmd::ForceOutput(1))->isEnabled());
  view.ReportControl(1);
  EXPECT_TRUE(view.Action(Bar::kOutput, cmd::ForceOutput(1))->isEnabled());
  view.dialog->Command(cmd::kOutputsSecondPage);
  EXPECT_TRUE(view.Action(Bar::kOutput, cmd::ForceOutput(10))->isVisible());
  EXPECT_FALSE(view.Action(Bar::kOutput, cmd::ForceOutput(7))->isVisible());
  view.dialog->Command(cmd::kBackFromOutputs);
  view.dialog->Command(cmd::kBackToModules);
  view.dialog->Command(cmd::kBackToCameraFromModules);
  EXPECT_EQ(session.ioMode.load(), 0u);
  EXPECT_EQ(session.selectedModule.load(), 1) << "the module stays chosen";
}

// A tagged recorder grants nothing: its module bar is offered from the login's module, its
// output buttons at once, and an output button pulses the output with code 68.
TEST(IoBars, ATaggedRecordersOutputsAreOfferedAndPulsedByTheirButtons) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kTagged;
  IoView view(config);
  ASSERT_TRUE(view.Connected());
  ASSERT_TRUE(view.OnModuleOne());
  EXPECT_EQ(view.dialog->Core().Session().selectedModule.load(), 1);
  EXPECT_TRUE(view.Action(Bar::kInOut, cmd::kForceOutput)->isEnabled());
  view.dialog->Command(cmd::kForceOutput);
  EXPECT_TRUE(view.Action(Bar::kOutput, cmd::ForceOutput(3))->isEnabled());
  view.dialog->Command(cmd::ForceOutput(3));
  std::vector<uint32_t> words;
  for (const sim::ClientMessage& m : view.recorder->Received()) {
    if (m.connection == sim::Connection::kMain && m.code == 68 && m.payload.size() >= 4)
      words.push_back(live::GetU32(m.payload.data()));
  }
  EXPECT_EQ(words, (std::vector<uint32_t>{0x00010002, 0x00000002}));
}

TEST(IoBars, GetInputShowsTheRecordersAlarmsWhileTheDialogIsOpen) {
  IoView view(PlainWithAlarm());
  ASSERT_TRUE(view.Connected());
  ASSERT_TRUE(view.OnModuleOne());
  live::LiveSession& session = view.dialog->Core().Session();

  struct Seen {
    bool opened = false;
    bool polling = false;
    bool inputBar = false;
    int inputButtons = -1;
    QStringList messages;
  } seen;
  QTimer::singleShot(0, view.dialog.get(), [&] {
    app::IoControlDlg* alarms = view.dialog->AlarmDialog();
    if (!alarms) return;
    seen.opened = true;
    seen.inputBar = view.dialog->Bars().Shown(Bar::kInput);
    seen.inputButtons = view.ShownInputButtons();
    seen.polling = session.ioView.load() == 1;
    // The one report names two inputs: one time node with two messages.
    gui_test::RunUntil([&] { return alarms->Tree().Nodes().size() >= 5; });
    for (const liveview::AlarmNode& node : alarms->Tree().Nodes())
      seen.messages.append(QString::fromStdString(node.text));
    alarms->TreeWidget().expandAll();
    gui_test::RunFor(50);
    gui_test::SaveScreenshot(*alarms, "io-control-live");
    qobject_cast<QPushButton*>(platform::FindControl(*alarms, app::IoControlDlg::kExit))->click();
  });
  // Bounds the test should the dialog not close.
  QTimer::singleShot(20000, view.dialog.get(), [&] {
    if (app::IoControlDlg* alarms = view.dialog->AlarmDialog()) alarms->reject();
  });
  view.dialog->Command(cmd::kGetInput);  // returns when the dialog has closed

  EXPECT_TRUE(seen.opened);
  EXPECT_TRUE(seen.polling);
  EXPECT_TRUE(seen.inputBar);
  EXPECT_EQ(seen.inputButtons, 0) << "the input bar shows no input buttons";
  ASSERT_EQ(seen.messages.size(), 5);
  EXPECT_EQ(seen.messages[0], "Alarm");
  EXPECT_EQ(seen.messages[3], "(Module 01)Front door");
  EXPECT_EQ(seen.messages[4], "(Module 01)Back door");
  EXPECT_EQ(view.dialog->AlarmDialog(), nullptr);
  EXPECT_EQ(session.ioView.load(), 0u);

  // Closing stops the polling; a poll already under way may still finish.
  const size_t polls = view.Requests(live::plain::kIoInputStatus).size();
  EXPECT_GE(polls, 1u);
  gui_test::RunFor(1200);
  EXPECT_LE(view.Requests(live::plain::kIoInputStatus).size(), polls + 1);
  // The pictures come back.
  const uint32_t shown = view.dialog->Core().Presentation().PicturesShown();
  EXPECT_TRUE(gui_test::RunUntil(
      [&] { return view.dialog->Core().Presentation().PicturesShown() > shown + 2; }));

  // The input bar's first button opens the dialog again; the others do nothing.
  view.dialog->Command(cmd::kFirstInput + 1);
  EXPECT_EQ(session.ioView.load(), 0u);
  bool again = false;
  QTimer::singleShot(0, view.dialog.get(), [&] {
    if (app::IoControlDlg* alarms = view.dialog->AlarmDialog()) {
      again = true;
      alarms->reject();
    }
  });
  view.dialog->Command(cmd::kFirstInput);
  EXPECT_TRUE(again);
  EXPECT_TRUE(view.dialog->Bars().Shown(Bar::kInput)) << "the bars stay as they were";
  EXPECT_EQ(view.ShownInputButtons(), 0);
}

// Not black pixels of the picture area's rectangle `r`.
int Lit(app::ImgViewDlg& dialog, const QRect& r) {
  return gui_test::LitPixels(dialog.PictureArea().grab().toImage().copy(r));
}

TEST(CameraStatusTable, IsDrawnInTheWindowAndInFullScreen) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  const uint8_t states[] = {3, 0, 2, 1};
  for (size_t k = 0; k < 4; ++k) config.cameras[k].status = states[k];
  IoView view(config);
  ASSERT_TRUE(view.Connected());
  view.dialog->ChooseCamera(0);
  ASSERT_TRUE(view.Connected(2));
  live::LiveSession& session = view.dialog->Core().Session();
  view.dialog->Command(cmd::kViewCameraStatus);
  ASSERT_TRUE(gui_test::RunUntil(
      [&] { return session.cameraStatusView.load() == 2 && session.cameraStatus[3] == 1; }));
  gui_test::RunFor(300);
  // The last row: cameras 15 and 16, in the ninth tenth of the area below the bars.
  auto lastRow = [&] {
    const QSize size = view.dialog->PictureArea().size();
    const int bars = view.dialog->BarWidgets().Height();
    const int h = (size.height() - bars) / 10;
    return QRect(0, bars + 8 * h, size.width(), h);
  };
  EXPECT_GT(Lit(*view.dialog, lastRow()), 0) << "window";
  EXPECT_TRUE(gui_test::SaveScreenshot(*view.dialog, "live-view-camera-status-states"));

  view.Tap(view.dialog->PictureArea().rect().center());
  ASSERT_TRUE(view.dialog->FullScreen());
  gui_test::RunFor(500);
  EXPECT_EQ(session.cameraStatusView.load(), 2u) << "the table stays";
  EXPECT_GT(Lit(*view.dialog, lastRow()), 0) << "full screen";
}

}  // namespace
