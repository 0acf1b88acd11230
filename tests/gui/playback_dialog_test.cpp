// The playback dialog's widgets against the simulated playback service: the launch from the
// main window, browsing and playing through the controls and the toolbar, snapshots, the
// messages of a refused or lost connection, and leaving a recorder that keeps silent.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "app/qt/main_frame.h"
#include "app/qt/playback_icons.h"
#include "app/qt/ppctavix_app.h"
#include "app/qt/recording_saver.h"
#include "app/qt/rpb_dlg.h"
#include "platform/files/device_path.h"
#include "sim/playback/playback_service.h"
#include "sim/playback/synthetic_recorded_pictures.h"
#include "tests/gui/gui_support.h"

namespace {

using app::RpbDlg;
using sim::playback::PlaybackConfig;
using sim::playback::ReplyFault;
using Clock = std::chrono::steady_clock;

// Runs the real playback dialog against a simulated recorder on the local machine. The service is
// started first and its port goes into the connect settings; the dialog then logs in, asks for
// days and times, and reads pictures from it. Tests act through widgets and actions, wait until
// the logic has its answers, and compare three things: the widgets, the state behind Logic(), and
// the messages the service received. A time must be chosen before a play or a save can start.
constexpr uint8_t kFileClass = 0;
// Commands of the file class. A command number has meaning just within its class, so the two are
// matched as a pair.
constexpr uint8_t kOpenFile = 0, kCloseFile = 1, kSeek = 5;
constexpr uint8_t kDatabaseClass = 5, kDayQuery = 2, kCameraQuery = 17;

// Counts the logged requests that match both class and command. The tests use it to show that a
// request went out exactly once, or never.
size_t Count(const std::vector<sim::playback::PlaybackMessage>& log, uint8_t message_class,
             uint8_t command) {
  size_t n = 0;
  for (const auto& m : log) n += m.Is(message_class, command) ? 1 : 0;
  return n;
}

// Builds settings as if the Connect dialog had been accepted: confirmed is 1 and the port is
// decimal text. The default password is the one the simulated service accepts; the refused login
// passes another.
app::ConnectSettings SettingsFor(uint16_t port, const char16_t* password = u"1234") {
  app::ConnectSettings settings;
  settings.confirmed = 1;
  settings.host = u"127.0.0.1";
  settings.port = QString::number(port).toStdU16String();
  settings.user = u"admin";
  settings.password = password;
  return settings;
}

// QIcon has no equality operator, so both icons are drawn at 14 by 14 and their pixels are
// compared.
bool SameIcon(const QIcon& a, const QIcon& b) {
  return a.pixmap(14, 14).toImage() == b.pixmap(14, 14).toImage();
}

// A playback dialog shown on the offscreen screen, over a service of its own.
struct Playback {
  // Starts the service before the dialog, which needs its port. If the service does not start,
  // dialog stays null, which is why tests assert p.dialog before they touch the accessors below.
  // Without real_pictures the service gets no picture source.
  explicit Playback(PlaybackConfig config, bool real_pictures = false,
                    const char16_t* password = u"1234") {
    gui_test::EnsureApplication();
    service = sim::playback::PlaybackService::Start(
        std::move(config), real_pictures ? std::shared_ptr<sim::playback::RecordedPictures>(
                                               sim::playback::MakeSyntheticRecordedPictures())
                                         : nullptr);
    if (!service) return;
    dialog = std::make_unique<RpbDlg>(SettingsFor(service->Port(), password));
    dialog->show();
  }
  QTreeWidget& Tree() { return *qobject_cast<QTreeWidget*>(dialog->Control(RpbDlg::kDayTree)); }
  QTreeWidget& Times() { return *qobject_cast<QTreeWidget*>(dialog->Control(RpbDlg::kTimeList)); }
  QSlider& Slider() { return *qobject_cast<QSlider*>(dialog->Control(RpbDlg::kSlider)); }
  QComboBox& Cameras() { return *qobject_cast<QComboBox*>(dialog->Control(RpbDlg::kCameraBox)); }
  QLabel& Stamp() { return *qobject_cast<QLabel*>(dialog->Control(RpbDlg::kTimeStamp)); }
  // Polled while a recording plays, to wait until the play has got far enough.
  uint32_t Shown() { return dialog->Logic().PlayState().shown.load(); }
  // Waits until the logic has no request outstanding; false means that this did not happen in
  // time.
  bool Idle() {
    return gui_test::RunUntil([&] { return !dialog->Logic().Waiting(); });
  }
  // Clicks camera 1's 15 December 2007 and then the time `time` in the list.
  bool Browse(const QString& time) {
    // The tree has no days to choose from until the connection stands.
    if (!gui_test::RunUntil([&] { return dialog->Logic().Connected(); })) return false;
    QTreeWidgetItem* root = Tree().topLevelItem(0);
    // Follows fixed positions in the tree, so the text is checked as well: if the configured
    // recordings change, Browse fails here and does not go on with another day.
    QTreeWidgetItem* day = root ? root->child(1)->child(0)->child(1) : nullptr;
    if (!day || day->text(0) != QStringLiteral("15")) return false;
    Tree().setCurrentItem(day);
    // Choosing the day sends a query, and the list of times can be searched once its answer is in.
    if (!Idle()) return false;
    // Matches the start of the entry, so a caller can give the starting time alone, such as
    // "17:00:00".
    const QList<QTreeWidgetItem*> found = Times().findItems(time, Qt::MatchStartsWith);
    if (found.isEmpty()) return false;
    Times().setCurrentItem(found.front());
    return Idle();
  }

  // Declared before the dialog so that it is destroyed after it: the dialog goes away while the
  // service it is connected to still runs.
  std::unique_ptr<sim::playback::PlaybackService> service;
  std::unique_ptr<RpbDlg> dialog;
};

// The dialog plays at the recording's own pace: the 17:00 recording of camera 1 is made to
// run `seconds` long with `pictures` pictures.
PlaybackConfig QuickRecordingConfig(uint16_t pictures, uint16_t seconds) {
  PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
  for (sim::playback::Recording& r : config.recordings) {
    // The other recordings keep their default lengths and pictures.
    if (r.fileName != "CH01\\20071215\\170000.rec") continue;
    r.pictures = pictures;
    // The end is the start with its second replaced, so seconds must stay below 60: a start of
    // 17:00:00 and 6 seconds give an end of 17:00:06.
    r.end = r.start;
    r.end.second = seconds;
    // Key pictures are indexes into the recording, so they are laid out anew for the new length,
    // one in every 15: 60 pictures give 0, 15, 30 and 45.
    r.keyPictures.clear();
    for (uint16_t key = 0; key < pictures; key += 15) r.keyPictures.push_back(key);
  }
  return config;
}

// Long enough to pause and seek in, short enough for a test: 600 pictures in 6 seconds.
PlaybackConfig LongRecordingConfig() {
  return QuickRecordingConfig(600, 6);
}

TEST(PlaybackDialog, RemotePlayBackAsksForTheServerAndRunsTheDialogWithItsRecorderKind) {
  gui_test::EnsureApplication();
  auto service = sim::playback::PlaybackService::Start(sim::playback::DefaultPlaybackConfig());
  ASSERT_TRUE(service);
  app::CPpctavixApp application;
  application.InitInstance();
  // Starts as the other mode, so the check for kPlayback proves that the question was really
  // asked.
  app::ConnectMode askedMode = app::ConnectMode::kLiveView;
  application.SetServerQuestion(
      [&](QWidget*, app::ConnectMode mode, app::ConnectSettings& settings) {
        askedMode = mode;
        settings = SettingsFor(service->Port());
        settings.recorder_kind = 1;  // "Video Server"
      });
  bool sawDialog = false;
  QString title;
  QTimer watcher;
  // The trigger below does not return while the modal dialog runs, so this timer does the looking
  // and closing from inside the dialog's own event loop. The title is read there too, while the
  // dialog is open.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    if (auto* dialog = dynamic_cast<RpbDlg*>(QApplication::activeModalWidget())) {
      sawDialog = true;
      title = application.MainFrame().windowTitle();
      // Closing waits for the connection, so that the launch has a real session behind it when it
      // ends.
      if (dialog->Logic().Connected()) dialog->reject();
    }
  });
  watcher.start(20);
  // A way out if the dialog never connects: after 15 seconds the active modal widget is closed, so
  // the trigger returns and the checks can fail in place of a hang. With the watcher as context,
  // the call is dropped once the watcher is destroyed.
  QTimer::singleShot(15000, &watcher, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  application.MainFrame().Command(app::CMainFrame::kRemotePlayBack)->trigger();
  watcher.stop();

  EXPECT_EQ(askedMode, app::ConnectMode::kPlayback);
  EXPECT_TRUE(sawDialog);
  EXPECT_EQ(title, QStringLiteral("Tavix Rpb"));
  // The playback object outlives its closed dialog and can still be asked for its state.
  ASSERT_NE(application.CurrentPlayback(), nullptr);
  EXPECT_TRUE(application.CurrentPlayback()->Logic().Closed());
  // The recorder kind travels in every camera query.
  const auto log = service->Received();
  // Without at least one camera query the loop below would pass with nothing checked.
  ASSERT_GT(Count(log, kDatabaseClass, kCameraQuery), 0u);
  for (const auto& m : log) {
    if (m.Is(kDatabaseClass, kCameraQuery)) {
      EXPECT_EQ(m.Byte(66), 1);
    }
  }

  // A cancelled Connect dialog starts nothing, and the dialogs of the launch before are gone.
  application.SetServerQuestion(
      [](QWidget*, app::ConnectMode, app::ConnectSettings& settings) { settings.confirmed = 0; });
  // The previous playback object was still there before this launch, so null here shows that a
  // cancelled launch clears it too. The title keeps the text of the earlier launch.
  application.MainFrame().Command(app::CMainFrame::kRemotePlayBack)->trigger();
  EXPECT_EQ(application.CurrentPlayback(), nullptr);
  EXPECT_EQ(application.CurrentLiveView(), nullptr);
  EXPECT_EQ(application.MainFrame().windowTitle(), QStringLiteral("Tavix Rpb"));
}

// Walks through one session in order, each step resting on the state left by the last. Browsing
// shows the tree, times and cameras; playing hides them and shows the slider; stopping brings the
// tree back. Play and Pause take turns being visible.
TEST(PlaybackDialog, BrowsePlayPauseSeekStopAndExitThroughTheControls) {
  Playback p(LongRecordingConfig());
  ASSERT_TRUE(p.dialog);
  ASSERT_TRUE(gui_test::RunUntil([&] { return p.dialog->Logic().Connected(); }));
  EXPECT_EQ(p.Cameras().count(), 13);
  EXPECT_EQ(p.Tree().topLevelItem(0)->text(0), QStringLiteral("Rpb Date"));
  EXPECT_EQ(p.Times().headerItem()->text(0), QStringLiteral("Time"));
  EXPECT_EQ(p.Times().columnWidth(0), 160);
  EXPECT_TRUE(p.dialog->Command(RpbDlg::kPlay)->isVisible());
  EXPECT_FALSE(p.dialog->Command(RpbDlg::kPause)->isVisible());
  EXPECT_FALSE(p.Slider().isVisible());
  ASSERT_TRUE(p.Browse(QStringLiteral("17:00:00")));
  EXPECT_TRUE(gui_test::SaveScreenshot(*p.dialog, QStringLiteral("playback-browsing")));

  p.dialog->Command(RpbDlg::kPlay)->trigger();
  ASSERT_TRUE(gui_test::RunUntil([&] { return p.Shown() >= 30; }));
  EXPECT_FALSE(p.dialog->Command(RpbDlg::kPlay)->isVisible());
  EXPECT_TRUE(p.dialog->Command(RpbDlg::kPause)->isVisible());
  EXPECT_TRUE(p.Slider().isVisible());
  // The slider counts in pictures, so its maximum is the 600 of the configured recording.
  EXPECT_EQ(p.Slider().maximum(), 600);
  EXPECT_FALSE(p.Tree().isVisible());
  EXPECT_FALSE(p.Times().isVisible());
  EXPECT_FALSE(p.Cameras().isVisible());
  // The prefix ends inside the minute, which leaves the seconds open, since the play moves on
  // while the test looks.
  EXPECT_TRUE(p.Stamp().text().startsWith(QStringLiteral("2007/12/15 17:0")))
      << p.Stamp().text().toStdString();
  // Icon 1 marks the entry being played; the test of refused files expects icon 2.
  EXPECT_TRUE(SameIcon(p.Times().currentItem()->icon(0), app::PlaybackListIcon(1)));

  p.dialog->Command(RpbDlg::kPause)->trigger();
  EXPECT_TRUE(p.dialog->Command(RpbDlg::kPlay)->isVisible());
  EXPECT_TRUE(p.dialog->Logic().Paused());
  p.dialog->Command(RpbDlg::kPlay)->trigger();
  EXPECT_FALSE(p.dialog->Logic().Paused());
  // Play after Pause resumes the file that is already open, so the count of open requests stays at
  // one.
  EXPECT_EQ(Count(p.service->Received(), kFileClass, kOpenFile), 1u);

  // A click on the slider moves the play there.
  p.Slider().setValue(500);
  ASSERT_TRUE(p.Idle());
  EXPECT_EQ(Count(p.service->Received(), kFileClass, kSeek), 1u);
  // A seek can land on a key picture before the wanted one. Keys lie 15 apart, so 500 may become
  // 495, and 485 is the lowest value accepted.
  EXPECT_GE(p.dialog->Logic().PlayState().requested.load(), 500u - 15u);

  p.dialog->Command(RpbDlg::kStop)->trigger();
  // Stopping also sends a close request, so the test waits for the logic to settle before it
  // counts the messages.
  ASSERT_TRUE(gui_test::RunUntil([&] { return p.Tree().isVisible() && p.Idle(); }));
  EXPECT_FALSE(p.Slider().isVisible());
  EXPECT_TRUE(p.Stamp().text().isEmpty());
  EXPECT_EQ(Count(p.service->Received(), kFileClass, kCloseFile), 1u);

  p.dialog->Command(RpbDlg::kExit)->trigger();
  // The logic is closed as soon as the trigger returns, while the window may take a little longer
  // to disappear.
  EXPECT_TRUE(p.dialog->Logic().Closed());
  EXPECT_TRUE(gui_test::RunUntil([&] { return !p.dialog->isVisible(); }, 2000));
}

TEST(PlaybackDialog, APlayingRecordingIsShownAndSavedBySnapshot) {
  const std::string root = testing::TempDir() + "/playback_gui_snapshots";
  // Clears what an earlier run left, so that the single file counted below comes from this
  // snapshot.
  std::filesystem::remove_all(root);
  platform::SetDeviceRoot(root);
  // Real pictures are needed here because the test looks at the lit pixels of the picture area and
  // saves one to a file.
  Playback p(QuickRecordingConfig(60, 2), /*real_pictures=*/true);
  ASSERT_TRUE(p.dialog);
  ASSERT_TRUE(p.Browse(QStringLiteral("17:00:00")));
  p.dialog->Command(RpbDlg::kPlay)->trigger();
  ASSERT_TRUE(gui_test::RunUntil([&] { return p.Shown() >= 10; }));
  p.dialog->Command(RpbDlg::kSnapshot)->trigger();
  // Saving may finish after the trigger returns, so the folder is read once the logic reports the
  // snapshot as saved.
  ASSERT_TRUE(gui_test::RunUntil([&] { return p.dialog->Logic().LastSnapshot().saved; }));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/SnapShot"),
                          std::filesystem::directory_iterator()),
            1);
  // The picture fills the area above the time stamp, fitted: lit in its middle.
  const QImage area = p.dialog->PictureArea().grab().toImage();
  // More than a third of the area must be lit, which leaves room for dark margins around the
  // fitted picture.
  EXPECT_GT(gui_test::LitPixels(area), area.width() * area.height() / 3);
  EXPECT_TRUE(gui_test::SaveScreenshot(*p.dialog, QStringLiteral("playback-playing")));
  platform::SetDeviceRoot("");
}

TEST(PlaybackDialog, PlayWithoutAChosenTimeDoesNothingAndAnUnopenedFileIsMarked) {
  PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
  // No recording can be opened, whichever time is chosen.
  for (auto& r : config.recordings) r.refuseOpen = true;
  Playback p(config);
  ASSERT_TRUE(p.dialog);
  ASSERT_TRUE(gui_test::RunUntil([&] { return p.dialog->Logic().Connected(); }));
  p.dialog->Command(RpbDlg::kPlay)->trigger();
  // Nothing is expected to happen, so there is no condition to wait for; the pause gives an
  // unwanted open request time to reach the log.
  gui_test::RunFor(100);
  EXPECT_EQ(Count(p.service->Received(), kFileClass, kOpenFile), 0u);

  ASSERT_TRUE(p.Browse(QStringLiteral("15:15:00")));
  p.dialog->Command(RpbDlg::kPlay)->trigger();
  ASSERT_TRUE(p.Idle());
  EXPECT_EQ(Count(p.service->Received(), kFileClass, kOpenFile), 1u);
  // The refused open request leaves icon 2 on the chosen entry, and the dialog stays usable
  // without playing.
  EXPECT_TRUE(SameIcon(p.Times().currentItem()->icon(0), app::PlaybackListIcon(2)));
  EXPECT_FALSE(p.dialog->Logic().Playing());
}

TEST(PlaybackDialog, RefusedAndLostConnectionsShowTheirMessageAndClose) {
  struct Case {
    const char* name;
    bool loseWhilePlaying;
    const char16_t* password;
    QString message;
  } cases[] = {
      {"refused login", false, u"wrong", QStringLiteral("Login Failed")},
      {"lost while playing", true, u"1234", QStringLiteral("Disconnected")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackConfig config = LongRecordingConfig();
    if (c.loseWhilePlaying) {
      ReplyFault lost;
      // The fault strikes the reading of frames, not the login or the open request, so the
      // connection is lost with a play under way.
      lost.messageClass = kFileClass;
      lost.command = 3;  // ReadFrames
      lost.action = ReplyFault::Action::kClose;
      lost.picturesFirst = 3;
      config.faults.push_back(lost);
    }
    // Created before the dialog, because a refused login can bring up its message as soon as
    // events run.
    gui_test::MessageBoxAnswerer answerer;
    Playback p(config, false, c.password);
    ASSERT_TRUE(p.dialog);
    if (c.loseWhilePlaying) {
      ASSERT_TRUE(p.Browse(QStringLiteral("17:00:00")));
      p.dialog->Command(RpbDlg::kPlay)->trigger();
    }
    ASSERT_TRUE(gui_test::RunUntil([&] { return !p.dialog->isVisible(); }, 5000));
    // Exactly one message is allowed, so the closing that follows must not report the same loss
    // again.
    EXPECT_EQ(answerer.Texts(), QStringList{c.message});
  }
}

TEST(PlaybackDialog, F11AndADoubleClickSwitchFullScreenAndEscapeLeavesItFirst) {
  Playback p(sim::playback::DefaultPlaybackConfig());
  ASSERT_TRUE(p.dialog);
  ASSERT_TRUE(gui_test::RunUntil([&] { return p.dialog->Logic().Connected(); }));
  // Sends the key straight to the dialog, so the test does not depend on which window has the
  // keyboard focus.
  auto press = [&](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(p.dialog.get(), &event);
  };
  press(Qt::Key_F11);
  EXPECT_TRUE(gui_test::RunUntil([&] { return p.dialog->FullScreen(); }));
  press(Qt::Key_Escape);
  EXPECT_TRUE(gui_test::RunUntil([&] { return !p.dialog->FullScreen(); }));
  // The first Escape was used up by leaving full screen, so the dialog and its session must still
  // be open.
  EXPECT_TRUE(p.dialog->isVisible());
  EXPECT_FALSE(p.dialog->Logic().Closed());
  QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(400, 300), QPointF(400, 300),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // The double click goes to the picture area, not to the dialog itself, as it would from a mouse;
  // F11 then undoes what it did.
  QApplication::sendEvent(&p.dialog->PictureArea(), &doubleClick);
  EXPECT_TRUE(gui_test::RunUntil([&] { return p.dialog->FullScreen(); }));
  press(Qt::Key_F11);
  EXPECT_TRUE(gui_test::RunUntil([&] { return !p.dialog->FullScreen(); }));
}

TEST(PlaybackDialog, EscapeLeavesARecorderThatNeverAnswersAtOnce) {
  PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
  ReplyFault silent;
  silent.messageClass = kDatabaseClass;
  silent.command = kDayQuery;
  // The answer to the day query is withheld for good, so the logic keeps waiting until the dialog
  // is left.
  silent.action = ReplyFault::Action::kWithhold;
  config.faults.push_back(silent);
  Playback p(config);
  ASSERT_TRUE(p.dialog);
  ASSERT_TRUE(gui_test::RunUntil([&] { return p.dialog->Logic().Connected(); }));
  // Chooses the day by hand, because Browse would wait for an answer that does not come.
  p.Tree().setCurrentItem(p.Tree().topLevelItem(0)->child(1)->child(0)->child(1));
  // The dialog keeps running and says that it waits.
  ASSERT_TRUE(gui_test::RunUntil([&] { return p.dialog->ShowsWaiting(); }));
  // Lets more time pass with events running, to show that the wait goes on and does not end by
  // itself.
  gui_test::RunFor(400);
  EXPECT_TRUE(p.dialog->Logic().Waiting());

  const auto pressed = Clock::now();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(p.dialog.get(), &escape);
  ASSERT_TRUE(gui_test::RunUntil([&] { return !p.dialog->isVisible(); }, 1000));
  // Leaving must not wait for the recorder: the window has to be gone within a second although the
  // query is still unanswered.
  EXPECT_LT(Clock::now() - pressed, std::chrono::seconds(1));
  EXPECT_TRUE(p.dialog->Logic().Closed());
  EXPECT_FALSE(p.dialog->ShowsWaiting());
}

TEST(PlaybackDialog, SaveRecordingWritesEveryPictureAndCancelLeavesNoFile) {
  const std::string parent = testing::TempDir() + "/playback_gui_saves";
  struct Case {
    const char* name;
    bool cancel;
  } cases[] = {{"saved whole", false}, {"cancelled part-way", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with an empty folder, so that what is found in it afterwards was written by
    // this save.
    std::filesystem::remove_all(parent);
    std::filesystem::create_directories(parent);
    PlaybackConfig config = QuickRecordingConfig(60, 2);
    if (c.cancel) {
      // Every batch comes late, so that Cancel meets the save part-way.
      ReplyFault slow;
      slow.messageClass = kFileClass;
      slow.command = 3;  // ReadFrames
      slow.delayMs = 1500;
      slow.picturesFirst = 0;
      config.faults.push_back(slow);
    }
    gui_test::MessageBoxAnswerer answerer;
    Playback p(config, /*real_pictures=*/true);
    ASSERT_TRUE(p.dialog);
    ASSERT_TRUE(gui_test::RunUntil([&] { return p.dialog->Logic().Connected(); }));
    // Saving needs a chosen recording, so the action becomes enabled after Browse and not with the
    // connection.
    EXPECT_FALSE(p.dialog->SaveAction()->isEnabled());  // no recording chosen yet
    ASSERT_TRUE(p.Browse(QStringLiteral("17:00:00")));
    EXPECT_TRUE(p.dialog->SaveAction()->isEnabled());
    ASSERT_TRUE(p.dialog->SaveRecordingTo(QString::fromStdString(parent)));
    ASSERT_TRUE(p.dialog->Saver().Running());
    if (c.cancel) {
      ASSERT_TRUE(gui_test::RunUntil([&] {
        // Looks at the log with a wait of 0 and leaves the repeating to RunUntil. A longer wait
        // would block the thread that runs the dialog's events.
        return p.service->WaitFor([](const auto& log) { return Count(log, kFileClass, 3) > 0; }, 0);
      }));
      QProgressDialog* progress = p.dialog->Saver().Progress();
      ASSERT_NE(progress, nullptr);
      QPushButton* button = progress->findChild<QPushButton*>();
      ASSERT_NE(button, nullptr);
      const auto pressed = Clock::now();
      button->click();
      ASSERT_TRUE(gui_test::RunUntil([&] { return !p.dialog->Saver().Running(); }, 2000));
      // The batch is held back for 1500 ms, so an end within a second shows that Cancel does not
      // wait for it to arrive.
      EXPECT_LT(Clock::now() - pressed, std::chrono::seconds(1));
      ASSERT_TRUE(p.dialog->Saver().LastResult());
      EXPECT_EQ(p.dialog->Saver().LastResult()->outcome, playback::ExportOutcome::kCancelled);
      EXPECT_TRUE(std::filesystem::is_empty(parent));  // not a file, not a folder
      // The user asked for the end, so no message box reports it.
      EXPECT_TRUE(answerer.Texts().isEmpty());
      continue;
    }
    ASSERT_TRUE(gui_test::RunUntil([&] { return !p.dialog->Saver().Running(); }, 20000));
    ASSERT_TRUE(p.dialog->Saver().LastResult());
    EXPECT_EQ(p.dialog->Saver().LastResult()->outcome, playback::ExportOutcome::kOk);
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(parent))
      folders.push_back(entry.path());
    // The pictures go into one new folder, named after the camera and the start of the recording,
    // with dots in the time because Windows does not allow colons in file names.
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].filename().string(), "CAM01 2007-12-15 17.00.00");
    size_t jpegs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folders[0]))
      jpegs += entry.path().extension() == ".jpg" ? 1 : 0;
    EXPECT_EQ(jpegs, 60u);  // every picture of the recording
    // The message repeats the number of pictures, which has to agree with the 60 files counted
    // above.
    EXPECT_EQ(answerer.Texts(),
              QStringList{QStringLiteral("The recording was saved: 60 pictures")});
  }
  std::filesystem::remove_all(parent);
}

}  // namespace
