// The playback dialog on a headless window against the simulated playback service: browsing,
// playing, pausing, seeking, stopping, snapshots, failures, and closing while the recorder
// keeps silent.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/device_path.h"
#include "platform/window/headless_window.h"
#include "playback/dialog/rpb_dialog.h"
#include "sim/playback/playback_service.h"
#include "sim/playback/synthetic_recorded_pictures.h"
#include "tests/playback_export/picture_check.h"

namespace {

using playback::DayPath;
using playback::RpbText;
using sim::playback::PlaybackConfig;
using sim::playback::ReplyFault;
using Clock = std::chrono::steady_clock;

// Everything the dialog showed, as its widgets would hold it.
class RecordedView final : public playback::RpbDialogView {
 public:
  // Texts are kept in order, so a case can check both the first one and the empty one that ends
  // the connecting display.
  void ShowConnecting(const std::string& text) override { connecting.push_back(text); }
  void SetCameraList(const std::vector<std::u16string>& names, int selected) override {
    cameras = names;
    camera = selected;
  }
  void SetDayTree(const playback::DayNode& root) override { tree = root; }
  // Images are keyed by position in the list, so a new list drops the marks that belonged to the
  // old entries.
  void SetTimeList(const std::vector<playback::TimeListItem>& items) override {
    times = items;
    images.clear();
  }
  void SetTimeItemImage(int index, int image) override { images[index] = image; }
  void SelectDay(const DayPath& path) override { selectedDay = path; }
  void SelectTime(int index) override { selectedTime = index; }
  void SetBrowsingVisible(bool visible) override { browsing = visible; }
  void SetPlayShown(bool play) override { playShown = play; }
  void SetSliderShown(bool shown) override { sliderShown = shown; }
  void SetSliderRange(uint32_t range) override { sliderRange = range; }
  void SetSliderPosition(uint32_t position) override { sliderPosition = position; }
  void SetTimeStamp(const std::string& text) override { stamp = text; }
  void SetWaiting(bool on) override { waiting = on; }
  void ShowMessage(RpbText text) override { messages.push_back(text); }
  // Closings are counted, not flagged, so a second call would show as 2.
  void Closed() override { ++closed; }

  std::vector<std::string> connecting;
  std::vector<std::u16string> cameras;
  // -2 is no list position, so a case that finds 0 here knows the dialog set it.
  int camera = -2;
  playback::DayNode tree;
  std::vector<playback::TimeListItem> times;
  // Reading a missing entry with [] yields 0, which differs from the marks the cases look for: 1
  // for the entry being played and 2 for one that would not open.
  std::map<int, int> images;
  DayPath selectedDay;
  int selectedTime = -1;
  bool browsing = false;
  bool playShown = false;
  // Starts as true, the opposite of what is expected after connecting, so the check passes only if
  // the dialog hid the slider.
  bool sliderShown = true;
  uint32_t sliderRange = 0;
  uint32_t sliderPosition = 0;
  std::string stamp;
  bool waiting = false;
  std::vector<RpbText> messages;
  int closed = 0;
};

// The default recordings, the 17:00 one of camera 1 made long enough to pause and seek in.
PlaybackConfig LongRecordingConfig() {
  PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
  for (sim::playback::Recording& r : config.recordings) {
    if (r.fileName != "CH01\\20071215\\170000.rec") continue;
    r.pictures = 600;
    r.keyPictures.clear();
    // Key pictures are 0, 15, 30 and so on up to 585, so a seek never has to go back more than 14
    // pictures to reach one.
    for (uint16_t key = 0; key < 600; key += 15) r.keyPictures.push_back(key);
  }
  return config;
}

// Gives a number, not a yes or no, so a case can show that a request went out exactly once or not
// at all.
size_t Count(const std::vector<sim::playback::PlaybackMessage>& log, uint8_t message_class,
             uint8_t command) {
  size_t n = 0;
  for (const auto& m : log) n += m.Is(message_class, command) ? 1 : 0;
  return n;
}

// These numbers pick out one kind of request, both when the service's log is counted and when a
// ReplyFault is aimed at it.
constexpr uint8_t kFileClass = 0;
constexpr uint8_t kOpenFile = 0, kCloseFile = 1, kReadFrames = 3, kSeek = 5;
constexpr uint8_t kDatabaseClass = 5, kDayQuery = 2;

class PlaybackDialog : public ::testing::Test {
 protected:
  void Open(PlaybackConfig config, bool real_pictures = false, std::string password = "1234") {
    // Only the cases that look at pixels or at a saved image ask for synthetic pictures; the
    // others hand the service a null source.
    service = sim::playback::PlaybackService::Start(
        std::move(config), real_pictures ? std::shared_ptr<sim::playback::RecordedPictures>(
                                               sim::playback::MakeSyntheticRecordedPictures())
                                         : nullptr);
    // A fatal assertion returns from this helper only, not from the test that called it, and it
    // requires the helper to return void.
    ASSERT_NE(service, nullptr);
    OpenOn(service->Port(), std::move(password));
  }
  // Kept apart from Open so that a case can point the dialog at a port with no service behind it.
  void OpenOn(uint16_t port, std::string password = "1234") {
    playback::RpbLogin login;
    login.host = "127.0.0.1";
    login.port = std::to_string(port);
    login.user = "admin";
    login.password = std::move(password);
    // The options are handed over here, so a case that wants others must change them before it
    // opens the dialog.
    dialog = std::make_unique<playback::RpbDialog>(window, view, login, options);
    dialog->Start();
  }

  // Runs the window's loop until `done` holds, at most `ms` milliseconds.
  bool RunUntil(const std::function<bool()>& done, int ms = 5000) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    // The condition is tested before the deadline, so one that already holds succeeds without
    // running the loop, even with no time left.
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      window.RunFor(5);
    }
    return true;
  }
  // Runs the window's loop instead of sleeping, so the dialog keeps working and a thing that must
  // not happen has its chance to happen.
  void RunFor(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) window.RunFor(5);
  }
  // A choice in the dialog is answered by the recorder later, so a case calls this before it looks
  // at the result.
  bool Idle() {
    return RunUntil([&] { return !dialog->Waiting(); });
  }

  // Searching backwards from position 0 matches only at the start of the text, so "17:00:00" finds
  // an entry that goes on after the time. The result is -1 when no entry matches.
  int TimeIndex(const std::string& text) const {
    for (size_t i = 0; i < view.times.size(); ++i)
      if (view.times[i].text.rfind(text, 0) == 0) return static_cast<int>(i);
    return -1;
  }
  // Connects and chooses camera 1's 2007-12-15 and the recording at `time`.
  void BrowseTo(const std::string& time) {
    ASSERT_TRUE(RunUntil([&] { return dialog->Connected(); }));
    // The path below is made of positions in this tree, so its shape is checked before it is used.
    ASSERT_EQ(view.tree.children.size(), 2u);  // 2006 and 2007
    // The positions count from 0: the second year, its first month and that month's second day.
    dialog->ChooseDay(DayPath{1, 0, 1});
    ASSERT_TRUE(Idle());
    const int index = TimeIndex(time);
    ASSERT_GE(index, 0) << time;
    dialog->ChooseTime(index);
    ASSERT_TRUE(Idle());
  }
  // Goes through the dialog object, which must exist but may already be closed.
  uint32_t Shown() const { return dialog->PlayState().shown.load(); }
  // Waits until no picture has arrived for `quiet_ms`.
  bool WaitQuiet(int quiet_ms) {
    // Each new picture starts the quiet time again. RunUntil's default bound of 5 seconds applies
    // to the whole wait, so a stream that never pauses makes it return false.
    uint32_t last = Shown();
    auto since = Clock::now();
    return RunUntil([&] {
      if (Shown() != last) {
        last = Shown();
        since = Clock::now();
      }
      return Clock::now() - since >= std::chrono::milliseconds(quiet_ms);
    });
  }

  // Most cases play as fast as the recorder sends; the pace has a case of its own.
  playback::RpbDialogOptions options = [] {
    playback::RpbDialogOptions o;
    o.pacedPlay = false;
    return o;
  }();
  // The case that checks where the picture is placed counts on these 800 x 600 pixels.
  platform::HeadlessWindow window{platform::Size{800, 600}};
  RecordedView view;
  std::unique_ptr<sim::playback::PlaybackService> service;
  // Declared last so that it is destroyed first, while the window, the view and the service it was
  // working with still exist.
  std::unique_ptr<playback::RpbDialog> dialog;
};

TEST_F(PlaybackDialog, BrowsesPlaysPausesResumesSeeksStopsAndExits) {
  Open(LongRecordingConfig());
  ASSERT_TRUE(RunUntil([&] { return dialog->Connected(); }));
  EXPECT_FALSE(view.connecting.empty());
  EXPECT_EQ(view.connecting.front().rfind("Connecting", 0), 0u);
  EXPECT_EQ(view.connecting.back(), "");
  EXPECT_EQ(view.cameras.size(), 13u);  // cameras 3, 7 and 16 have no name
  EXPECT_EQ(view.camera, 0);
  EXPECT_TRUE(view.browsing);
  EXPECT_TRUE(view.playShown);
  EXPECT_FALSE(view.sliderShown);

  BrowseTo("17:00:00");
  EXPECT_FALSE(dialog->FileName().empty());

  dialog->PlayPause();
  ASSERT_TRUE(RunUntil([&] { return dialog->Playing() && Shown() >= 20; }));
  EXPECT_FALSE(view.playShown);  // Pause in its place
  EXPECT_TRUE(view.sliderShown);
  EXPECT_EQ(view.sliderRange, 600u);
  EXPECT_FALSE(view.browsing);
  EXPECT_EQ(view.images[dialog->SelectedTime()], 1);
  // Only the start of the stamp is compared, since the seconds depend on how many pictures have
  // been shown by now.
  EXPECT_EQ(view.stamp.rfind("2007/12/15 17:0", 0), 0u) << view.stamp;

  dialog->PlayPause();
  EXPECT_TRUE(view.playShown);
  ASSERT_TRUE(WaitQuiet(300));  // what was asked for before the pause has arrived
  const uint32_t paused_at = Shown();
  RunFor(300);
  EXPECT_EQ(Shown(), paused_at);
  // Below 600, the count stood still because of the pause and not because the file had ended.
  EXPECT_LT(paused_at, 600u);

  dialog->PlayPause();
  EXPECT_FALSE(view.playShown);
  ASSERT_TRUE(RunUntil([&] { return Shown() > paused_at; }));
  EXPECT_EQ(Count(service->Received(), kFileClass, kOpenFile), 1u);  // resumed, not reopened

  dialog->SliderMoved(450);
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Count(service->Received(), kFileClass, kSeek), 1u);
  // The position may go back to a key picture, so one key interval of 15 is allowed: at least 435.
  EXPECT_GE(dialog->PlayState().requested.load(), 450u - 15u);
  EXPECT_FALSE(dialog->Paused());

  // The end of the file: Play returns, the slider stays, the browsing waits for Stop.
  ASSERT_TRUE(RunUntil([&] { return !dialog->Playing(); }, 15000));
  // This is a position in the file, not a tally of pictures drawn: after the jump to 450 it still
  // ends at 600.
  EXPECT_EQ(Shown(), 600u);
  EXPECT_TRUE(view.playShown);
  EXPECT_TRUE(view.sliderShown);
  EXPECT_EQ(view.sliderPosition, 600u);
  EXPECT_FALSE(view.browsing);

  dialog->Stop();
  // Both are needed: the browsing must be back and the dialog must have no answer outstanding
  // before the rest is checked.
  ASSERT_TRUE(RunUntil([&] { return view.browsing && !dialog->Waiting(); }));
  EXPECT_FALSE(view.sliderShown);
  EXPECT_EQ(view.stamp, "");
  // The service receives the close request on its own time, so its log is waited on for up to 2
  // seconds, not read once.
  EXPECT_TRUE(service->WaitFor(
      [](const auto& log) { return Count(log, kFileClass, kCloseFile) == 1; }, 2000));

  dialog->Exit();
  EXPECT_TRUE(dialog->Closed());
  EXPECT_EQ(view.closed, 1);
  EXPECT_TRUE(view.messages.empty());
  EXPECT_EQ(service->OpenFileCount(), 0u);
}

TEST_F(PlaybackDialog, PlayWithoutAChosenTimeSendsNothing) {
  Open(sim::playback::DefaultPlaybackConfig());
  ASSERT_TRUE(RunUntil([&] { return dialog->Connected(); }));
  dialog->ChooseDay(DayPath{1, 0, 1});
  ASSERT_TRUE(Idle());
  // With entries in the list, the missing choice is the only reason for Play to do nothing.
  ASSERT_FALSE(view.times.empty());
  dialog->PlayPause();
  EXPECT_FALSE(dialog->Waiting());
  // Gives a request sent by mistake time to reach the service before the log is counted.
  RunFor(100);
  EXPECT_FALSE(dialog->Playing());
  EXPECT_EQ(Count(service->Received(), kFileClass, kOpenFile), 0u);
}

TEST_F(PlaybackDialog, AFileTheRecorderCannotOpenMarksItsEntryAndPlaysNothing) {
  PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
  // All recordings refuse, so the case does not depend on which file stands behind 15:15:00.
  for (auto& r : config.recordings) r.refuseOpen = true;
  Open(config);
  BrowseTo("15:15:00");
  dialog->PlayPause();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Count(service->Received(), kFileClass, kOpenFile), 1u);
  EXPECT_EQ(view.images[dialog->SelectedTime()], 2);
  EXPECT_FALSE(dialog->Playing());
  EXPECT_TRUE(view.browsing);
  // The refusal must end the attempt: no pictures may be requested from a file that did not open.
  EXPECT_EQ(Count(service->Received(), kFileClass, kReadFrames), 0u);
}

TEST_F(PlaybackDialog, ConnectFailuresShowTheirMessageAndClose) {
  struct Case {
    const char* name;
    uint8_t version;
    std::string password;
    RpbText message;
  } cases[] = {
      {"login refused", 5, "wrong", RpbText::kLoginFailed},
      {"recorder too old", 4, "1234", RpbText::kServerVersionError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share the fixture's view, so messages and closings from the row before would spoil
    // the counts.
    view = RecordedView();
    PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
    // The first row keeps a version the dialog accepts, so it gets as far as the password; the
    // second has the right password and fails on the version alone.
    config.version = c.version;
    Open(config, false, c.password);
    ASSERT_TRUE(RunUntil([&] { return view.closed == 1; }));
    EXPECT_TRUE(dialog->Closed());
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0], c.message);
    // The dialog goes before the service it was connected to, and the next row starts with
    // neither.
    dialog.reset();
    service.reset();
  }
}

TEST_F(PlaybackDialog, NothingListeningIsAFailedConnect) {
  uint16_t port = 0;
  {
    // A port that was just free: its listener is gone again.
    auto probe = sim::playback::PlaybackService::Start(sim::playback::DefaultPlaybackConfig());
    ASSERT_NE(probe, nullptr);
    port = probe->Port();
  }
  OpenOn(port);
  ASSERT_TRUE(RunUntil([&] { return view.closed == 1; }));
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], RpbText::kConnectFailed);
}

TEST_F(PlaybackDialog, AConnectionLostWhilePlayingSaysDisconnectedAndCloses) {
  PlaybackConfig config = LongRecordingConfig();
  ReplyFault lost;
  lost.messageClass = kFileClass;
  lost.command = kReadFrames;
  lost.action = ReplyFault::Action::kClose;
  // Three pictures go out before the connection is closed, so the loss comes in the middle of
  // playing and not at the opening of the file.
  lost.picturesFirst = 3;
  config.faults.push_back(lost);
  Open(config);
  BrowseTo("17:00:00");
  dialog->PlayPause();
  ASSERT_TRUE(RunUntil([&] { return view.closed == 1; }));
  EXPECT_TRUE(dialog->Closed());
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], RpbText::kDisconnected);
  // At least one picture shown proves that play had begun when the connection went.
  EXPECT_GE(Shown(), 1u);
}

TEST_F(PlaybackDialog, ExitEndsAWaitForARecorderThatNeverAnswersWithinASecond) {
  PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
  ReplyFault silent;
  silent.messageClass = kDatabaseClass;
  silent.command = kDayQuery;
  // The day query is never answered. Connecting does not depend on it, so the dialog connects
  // first and hangs only on the choice of a day.
  silent.action = ReplyFault::Action::kWithhold;
  config.faults.push_back(silent);
  Open(config);
  ASSERT_TRUE(RunUntil([&] { return dialog->Connected(); }));
  dialog->ChooseDay(DayPath{1, 0, 1});
  RunFor(200);
  EXPECT_TRUE(dialog->Waiting());
  EXPECT_TRUE(view.waiting);
  // The window keeps running meanwhile: a second action waits for the answer, not the window.
  dialog->ChooseCamera(1);
  // The second choice returns at once although the first is still unanswered.
  EXPECT_TRUE(dialog->Waiting());

  const auto asked = Clock::now();
  // The loop is not run after this call, so Exit itself must end the wait and close before it
  // returns.
  dialog->Exit();
  const auto took = Clock::now() - asked;
  EXPECT_TRUE(dialog->Closed());
  EXPECT_EQ(view.closed, 1);
  EXPECT_FALSE(view.waiting);
  EXPECT_LT(took, std::chrono::seconds(1));
}

TEST_F(PlaybackDialog, APlayingRecordingIsFittedIntoTheWindowAndSavedAsASnapshot) {
  const std::string root = testing::TempDir() + "/playback_dialog_snapshots";
  // Removes what an earlier run left behind; otherwise the count of exactly one file below could
  // fail.
  std::filesystem::remove_all(root);
  platform::SetDeviceRoot(root);
  Open(sim::playback::DefaultPlaybackConfig(), /*real_pictures=*/true);
  BrowseTo("17:00:00");  // 352 x 288, 60 pictures
  // Takes the lowest 40 of the 600 rows away from the picture, leaving the 560 used below.
  dialog->SetCoveredBottom(40);
  dialog->PlayPause();
  ASSERT_TRUE(RunUntil([&] { return Shown() >= 5; }));
  dialog->Snapshot();
  // The snapshot is not ready when Snapshot returns, so its saved state is polled while the loop
  // runs.
  ASSERT_TRUE(RunUntil([&] { return dialog->LastSnapshot().saved; }));

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(root + "/SnapShot"))
    files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  tavix_test::DecodedJpeg jpeg;
  ASSERT_TRUE(tavix_test::DecodeJpegFile(files[0].string(), &jpeg));
  EXPECT_EQ(jpeg.width, 352);
  EXPECT_EQ(jpeg.height, 288);
  // JPEG loses detail, so the picture is held to a largest difference and not to equal pixels.
  EXPECT_LT(tavix_test::NumberBoxDifference(jpeg, 352, 288, 1, 0, false), 20.0);

  // 352 x 288 in the 800 x 560 above the covered rows: 684 x 560 from x = 58, black beside.
  platform::ScreenLock screen = window.LockScreen();
  // The height decides the scale: 560 * 352 / 288 is 684 after rounding down, and (800 - 684) / 2
  // leaves 58 columns on each side.
  EXPECT_EQ(screen.Image().lastStretch, (platform::Rect{58, 0, 58 + 684, 560}));
  // Pixel 10 of the row, at 3 bytes a pixel, lies within the 58 black columns; a sum of 0 means
  // all three bytes are 0.
  const uint8_t* left = screen.Image().Row(300) + 10 * 3;
  EXPECT_EQ(left[0] + left[1] + left[2], 0);
  // The root is not part of the fixture, so it must not be left pointing at this case's folder for
  // the cases that follow.
  platform::SetDeviceRoot("");
}

// On a window whose display scales the pictures, they go to it as the decoder's planes, and
// a repaint while paused draws the kept planes again, as they were.
TEST_F(PlaybackDialog, OnADisplayThatScalesThePicturesGoAsPlanesAndARepaintKeepsThem) {
  platform::ScreenImage* image = &window.LockScreen().Image();
  // Set before the dialog opens, so the first picture already meets a display that scales.
  image->scaledByDisplay = true;
  Open(sim::playback::DefaultPlaybackConfig(), /*real_pictures=*/true);
  BrowseTo("17:00:00");  // 352 x 288, 60 pictures
  dialog->PlayPause();
  ASSERT_TRUE(RunUntil([&] { return Shown() >= 5; }));
  dialog->PlayPause();
  // No picture may still be on its way, or it would change the pixels between the copy and the
  // comparison below.
  ASSERT_TRUE(WaitQuiet(200));
  // Takes the screen lock for each look, so the two flags are read together.
  const auto placedAsPlanes = [&] {
    platform::ScreenLock screen = window.LockScreen();
    return image->placed.present && image->placed.planar;
  };
  EXPECT_TRUE(placedAsPlanes());
  // A copy, so the comparison is with the pixels from before the repaint.
  const std::vector<uint8_t> shown = window.LockScreen().Image().pixels;
  dialog->RepaintBackground();
  EXPECT_TRUE(placedAsPlanes());
  EXPECT_EQ(window.LockScreen().Image().pixels, shown);
}

TEST_F(PlaybackDialog, ARecordingNamedByCameraDayAndTimeIsChosenAndPlayed) {
  Open(LongRecordingConfig());
  // Asked for before the connection is there: it waits for it.
  dialog->PlayRecording(playback::RecordingChoice{1, 20071215, 17, 0, 30});
  ASSERT_TRUE(RunUntil([&] { return dialog->Playing(); }));
  // Camera 1 is entry 0 of the list, and year entry 1 is 2007.
  EXPECT_EQ(view.camera, 0);
  EXPECT_EQ(view.selectedDay.year, 1);
  ASSERT_GE(view.selectedTime, 0);
  EXPECT_EQ(view.times[static_cast<size_t>(view.selectedTime)].text.substr(0, 8), "17:00:00");
  EXPECT_EQ(dialog->FileName(), "CH01\\20071215\\170000.rec");
}

TEST_F(PlaybackDialog, PlaysNoFasterThanTheRecordingWasMade) {
  // 40 pictures over 4 seconds.
  PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
  for (sim::playback::Recording& r : config.recordings) {
    if (r.fileName != "CH01\\20071215\\170000.rec") continue;
    r.pictures = 40;
    // The end is the start with its seconds set to 4, which makes 4 seconds because this recording
    // starts on a full minute.
    r.end = r.start;
    r.end.second = 4;
  }
  // Must come before Open, which hands the options to the dialog.
  options.pacedPlay = true;
  Open(config);
  BrowseTo("17:00:00");
  const auto asked = Clock::now();
  dialog->PlayPause();
  // Measured from before the play began, so the recording's own clock is never ahead of it.
  const auto limit = [&] {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count();
    // 40 pictures in 4000 ms is one every 100 ms, so after 1000 ms the limit is 10 + kLead + 1.
    return static_cast<uint32_t>(ms * 40 / 4000) + playback::PlayPacer::kLead + 1;
  };
  ASSERT_TRUE(RunUntil([&] { return dialog->Playing(); }));
  uint32_t most_ahead = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        // Read before the limit is computed. The limit grows with time, so this order cannot make
        // a request look too early, while the reverse could.
        const uint32_t requested = dialog->PlayState().requested.load();
        const uint32_t allowed = limit();
        // Keeps the worst excess for one check after the loop. The comparison comes first because
        // the unsigned difference would wrap if the limit were higher.
        if (requested > allowed) most_ahead = std::max(most_ahead, requested - allowed);
        return !dialog->Playing();
      },
      15000));
  EXPECT_EQ(most_ahead, 0u);
  EXPECT_EQ(Shown(), 40u);
  // The last pictures could not be asked for before their time.
  EXPECT_GE(Clock::now() - asked, std::chrono::milliseconds(4000 * (40 - 5) / 40));
}

}  // namespace
