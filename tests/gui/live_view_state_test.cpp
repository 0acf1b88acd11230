// What the live view shows of its state: the title naming the recorder and the view, the status
// bar's connection, picture rate, quality and size, the checked buttons of what is in force, the
// meaning of "Time" and "Wait", the snapshot's file and the recorder's answer to monitoring; and
// in a tagged session, no button for what the recorder cannot be asked.
#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "live/wire_formats.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "tests/gui/live_view_fixture.h"

namespace {

namespace cmd = liveview::command;
using liveview::Bar;

struct LiveView : gui_test::LiveViewFixture {
  using LiveViewFixture::LiveViewFixture;

  QAction* Action(Bar bar, uint32_t id) { return dialog->BarWidgets().Action(bar, id); }
  bool Checked(Bar bar, uint32_t id) { return Action(bar, id)->isChecked(); }
  QString Recorder() { return QStringLiteral("127.0.0.1:") + QString::number(recorder->Port()); }
  bool StatusShows(const QString& field) {
    return gui_test::RunUntil([&] {
      dialog->RefreshStatus();
      return dialog->StatusFields().contains(field);
    });
  }
  bool MessageIs(const QString& text) {
    return gui_test::RunUntil([&] { return dialog->StatusMessage() == text; });
  }
  void KeyWith(int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(dialog.get(), &event);
  }
};

sim::RecorderConfig Plain() {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  return config;
}

sim::RecorderConfig Tagged() {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kTagged;
  return config;
}

QString Text(uint32_t id) {
  const std::string_view text = res::LoadString(id);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

TEST(LiveViewState, TitleAndStatusBarFollowTheSession) {
  LiveView view(Plain());
  ASSERT_TRUE(view.recorder);
  const QString recorder = view.Recorder();
  ASSERT_TRUE(view.Connected());
  EXPECT_EQ(view.dialog->windowTitle(), "Tavix — " + recorder + " — 16 Channel");
  ASSERT_TRUE(view.StatusShows("Connected"));
  ASSERT_TRUE(view.StatusShows("Mid Quality"));
  ASSERT_TRUE(view.StatusShows("176x144"));
  // The rate once it has been measured: the recorder sends some 25 pictures a second.
  ASSERT_TRUE(view.StatusShows("pictures/s"));
  const QRegularExpression rate(QStringLiteral("([0-9]+\\.[0-9]) pictures/s"));
  ASSERT_TRUE(gui_test::RunUntil([&] {
    view.dialog->RefreshStatus();
    const QRegularExpressionMatch m = rate.match(view.dialog->StatusFields());
    return m.hasMatch() && m.captured(1).toDouble() >= 5.0;
  })) << view.dialog->StatusFields().toStdString();

  view.dialog->ChooseCamera(1);
  EXPECT_EQ(view.dialog->windowTitle(), "Tavix — " + recorder + " — Camera 2");

  view.dialog->reject();
  EXPECT_EQ(view.dialog->StatusFields(), "Disconnected");
}

TEST(LiveViewState, TheQualitySizeTurnAndStatusInForceShowChecked) {
  LiveView view(Plain());
  ASSERT_TRUE(view.Connected());
  struct Step {
    const char* name;
    uint32_t command;
    std::vector<uint32_t> checked;  // of the image bar's stateful buttons
    const char* field;              // in the status bar afterwards; empty: none asked
  } steps[] = {
      {"the connect's own", 0, {cmd::kMidQuality, cmd::kSize176}, "Mid Quality"},
      {"high quality", cmd::kHighQuality, {cmd::kHighQuality, cmd::kSize176}, "High Quality"},
      // A checked button pressed again stays checked: it is what is in force.
      {"high again", cmd::kHighQuality, {cmd::kHighQuality, cmd::kSize176}, "High Quality"},
      {"the larger size", cmd::kSize320, {cmd::kHighQuality, cmd::kSize320}, "320x240"},
      {"turned", cmd::kRotate, {cmd::kHighQuality, cmd::kSize320, cmd::kRotate}, "240x320"},
      {"upright again", cmd::kRotate, {cmd::kHighQuality, cmd::kSize320}, "320x240"},
      {"low quality", cmd::kLowQuality, {cmd::kLowQuality, cmd::kSize320}, "Low Quality"},
  };
  const uint32_t stateful[] = {cmd::kHighQuality, cmd::kMidQuality, cmd::kLowQuality,
                               cmd::kSize320,     cmd::kSize176,    cmd::kRotate};
  view.dialog->Command(cmd::kImageFunction);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.command) view.Action(Bar::kImage, step.command)->trigger();
    for (uint32_t id : stateful) {
      const bool expected =
          std::find(step.checked.begin(), step.checked.end(), id) != step.checked.end();
      EXPECT_EQ(view.Checked(Bar::kImage, id), expected) << id;
    }
    EXPECT_TRUE(view.StatusShows(QString::fromUtf8(step.field)))
        << view.dialog->StatusFields().toStdString();
  }
  EXPECT_FALSE(view.Checked(Bar::kMain, cmd::kViewCameraStatus));
  view.dialog->Command(32816);  // back to the main bar
  view.Action(Bar::kMain, cmd::kViewCameraStatus)->trigger();
  EXPECT_TRUE(view.Checked(Bar::kMain, cmd::kViewCameraStatus));
  view.Action(Bar::kMain, cmd::kViewCameraStatus)->trigger();
  EXPECT_FALSE(view.Checked(Bar::kMain, cmd::kViewCameraStatus));
}

TEST(LiveViewState, TimeAndWaitSayWhatTheyMean) {
  LiveView view(Plain());
  ASSERT_TRUE(view.Connected());
  auto* label = static_cast<QLabel*>(view.dialog->Control(app::ImgViewDlg::kTimeLabel));
  auto* value = static_cast<QLineEdit*>(view.dialog->Control(app::ImgViewDlg::kTimeEdit));
  // The first camera of the recorder's default view is a dome camera, so its control is shown.
  view.dialog->ChooseCamera(0);
  view.ReportControl(0);
  EXPECT_EQ(label->text(), "Wait");
  EXPECT_EQ(label->toolTip(), Text(res::kTextWaitTip));
  EXPECT_EQ(value->toolTip(), Text(res::kTextWaitTip));
  EXPECT_TRUE(view.StatusShows("Camera control withheld"));
  view.ReportControl(1, 30);
  EXPECT_EQ(label->text(), "Time");
  EXPECT_EQ(label->toolTip(), Text(res::kTextTimeTip));
  EXPECT_NE(label->palette().color(QPalette::WindowText), QColor(175, 90, 0))
      << "no longer in the colour of a withheld control";
  EXPECT_TRUE(view.StatusShows("Camera control granted"));
}

TEST(LiveViewState, ASnapshotShowsItsFileForSeveralSeconds) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  const QByteArray oldRoot = qgetenv("TAVIX_DEVICE_ROOT");
  qputenv("TAVIX_DEVICE_ROOT", root.path().toUtf8());
  {
    LiveView view(Plain());
    ASSERT_TRUE(view.Connected());
    // By its key, whichever bar is shown.
    view.KeyWith(Qt::Key_S, Qt::ControlModifier);
    const QString saved = QStringLiteral("Snapshot saved: ");
    ASSERT_TRUE(gui_test::RunUntil([&] { return view.dialog->StatusMessage().startsWith(saved); }));
    const QString path = view.dialog->StatusMessage().mid(saved.size());
    EXPECT_TRUE(path.startsWith(root.path() + "/SnapShot/")) << path.toStdString();
    EXPECT_TRUE(path.endsWith(".jpg"));
    EXPECT_TRUE(QFileInfo::exists(path)) << "the file the message names";
    // Pictures keep coming; the message stays for longer than a frame or two.
    const uint32_t shown = view.dialog->Core().Presentation().PicturesShown();
    ASSERT_TRUE(gui_test::RunUntil(
        [&] { return view.dialog->Core().Presentation().PicturesShown() >= shown + 10; }));
    EXPECT_EQ(view.dialog->StatusMessage(), saved + path);
  }
  if (oldRoot.isNull())
    qunsetenv("TAVIX_DEVICE_ROOT");
  else
    qputenv("TAVIX_DEVICE_ROOT", oldRoot);
}

TEST(LiveViewState, MonitoringIsConfirmedByTheRecordersAnswer) {
  LiveView view(Plain());
  ASSERT_TRUE(view.Connected());
  view.dialog->Command(cmd::kMonitoringFunction);
  struct Step {
    uint32_t command;
    const char* message;
  } steps[] = {
      {cmd::kStartAllMonitoring, "The recorder started monitoring all cameras"},
      {cmd::kCurrentMonitoring, "The recorder started monitoring the current camera"},
      {cmd::kStopCurrentMonitoring, "The recorder stopped monitoring the current camera"},
      {cmd::kStopAllMonitoring, "The recorder stopped monitoring all cameras"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.message);
    view.Action(Bar::kMonitoring, step.command)->trigger();
    EXPECT_EQ(view.dialog->StatusMessage(), QString::fromUtf8(step.message));
  }
}

// A recorder that is slow to answer: the command is not confirmed, and the user sees that it
// waits.
TEST(LiveViewState, MonitoringWithoutAnAnswerIsNotConfirmed) {
  constexpr uint32_t kLateMs = 1500;
  sim::RecorderConfig config = Plain();
  config.faults.push_back({sim::FaultAction::kDelayReply, sim::FaultTrigger::kAtCode,
                           sim::Connection::kMain, 0, live::plain::kStartAllMonitoring, kLateMs});
  LiveView view(config);
  ASSERT_TRUE(view.Connected());
  view.dialog->Core().Session().commandWaitLimitMs = 500;
  view.dialog->Command(cmd::kMonitoringFunction);
  view.Action(Bar::kMonitoring, cmd::kStartAllMonitoring)->trigger();
  EXPECT_EQ(view.dialog->StatusMessage(), "Waiting for the recorder…");
}

TEST(LiveViewState, ATaggedSessionOffersNoCommandItsRecorderCannotTake) {
  LiveView view(Tagged());
  ASSERT_TRUE(view.Connected());
  view.dialog->Command(cmd::kImageFunction);
  for (uint32_t id : {cmd::kHighQuality, cmd::kMidQuality, cmd::kLowQuality, cmd::kRotate,
                      cmd::kSize320, cmd::kSize176}) {
    EXPECT_FALSE(view.Action(Bar::kImage, id)->isVisible()) << id;
  }
  EXPECT_TRUE(view.Action(Bar::kImage, cmd::kSnapshot)->isVisible());
  EXPECT_FALSE(view.Action(Bar::kMain, cmd::kViewCameraStatus)->isVisible());
  // Nor by its key: the picture stays upright, and so do the name and the cells.
  view.KeyWith(Qt::Key_R, Qt::ControlModifier);
  view.KeyWith(Qt::Key_I, Qt::ControlModifier);
  gui_test::RunFor(200);
  EXPECT_EQ(view.dialog->Core().Session().rotated.load(), 0u);
  EXPECT_EQ(view.dialog->Core().Session().cameraStatusView.load(), 0u);
  // The status bar says what is known: the picture's size, no quality.
  ASSERT_TRUE(view.StatusShows("Connected"));
  EXPECT_FALSE(view.dialog->StatusFields().contains("Quality"));
  EXPECT_TRUE(view.StatusShows("x"));
  EXPECT_EQ(view.dialog->windowTitle(), "Tavix — " + view.Recorder() + " — Camera 1");
}

}  // namespace
