// RpbClient against the simulated playback service: the connect sequence and its states,
// browsing, playing in batches, seeking, and the ways a connection ends.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "playback/day_tree.h"
#include "playback/player.h"
#include "playback/rpb_client.h"
#include "playback/time_list.h"
#include "tests/playback/client_fixture.h"

namespace {

using namespace playback;
using rpbtest::PlayToEnd;
using rpbtest::Session;
using rpbtest::WaitConnected;
using sim::playback::DefaultPlaybackConfig;
using sim::playback::PlaybackConfig;
using sim::playback::PlaybackMessage;
using sim::playback::ReplyFault;

// Adds one for each logged message whose class and command both match. The tests apply it to the
// service's log, so a result of 0 shows that a request never reached the recorder.
size_t CountOf(const std::vector<PlaybackMessage>& log, uint8_t message_class, uint8_t command) {
  size_t n = 0;
  for (const auto& m : log) n += m.Is(message_class, command) ? 1 : 0;
  return n;
}

// Returns a copy of the first item with this text. A miss records a non-fatal failure and yields a
// default item, so the calling helper runs on but the test is already marked as failed.
TimeListItem ItemWithText(const std::vector<TimeListItem>& items, const std::string& text) {
  for (const auto& item : items) {
    if (item.text == text) return item;
  }
  ADD_FAILURE() << "no item " << text;
  return {};
}

// Connects, then chooses 2007-12-15 of camera 1 and the recording at `time`.
bool FindRecording(RpbClient& client, const std::string& time, uint16_t day = 15,
                   uint32_t date = 20071215) {
  std::vector<int32_t> times;
  // The || chain keeps the day query from being sent before the connect sequence has succeeded.
  // The camera is whichever one the client has selected, and after connecting that is camera 1.
  if (WaitConnected(client) != kRpbConnected || !client.QueryDay(date, &times)) return false;
  const auto item = ItemWithText(BuildTimeList(times, day), time);
  // The year and month are cut out of the date: 20071215 / 10000 is 2007, and 20071215 / 100 % 100
  // is 200712 % 100, or 12. The day comes in as its own argument, so a caller that changes `date`
  // has to pass the matching `day` too.
  const auto key =
      TimeKeyFromItem(item.text, static_cast<uint16_t>(date / 10000),
                      static_cast<uint16_t>(date / 100 % 100), day, client.CameraNumber());
  // FindFile returns true even for a time without a recording and then leaves the file name empty,
  // so the name is checked as well.
  return key && client.FindFile(*key) && !client.FileName().empty();
}

TEST(RpbConnect, ListsTheNamedCamerasWithTheirOwnNumbersAndTheFirstCamerasDays) {
  Session s(DefaultPlaybackConfig());
  ASSERT_TRUE(s.client.StartConnect());
  ASSERT_EQ(WaitConnected(s.client), kRpbConnected);
  const auto cameras = s.client.Cameras();
  std::vector<int> numbers;
  for (const auto& c : cameras) numbers.push_back(c.number);
  // Sixteen cameras are queried but 3, 7 and 16 are absent from the list, so a position in it is
  // not a camera number: index 2 holds camera 4.
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15}));
  EXPECT_EQ(cameras[2].name, u"CAM04");
  EXPECT_EQ(s.client.CameraNumber(), 1);
  EXPECT_EQ(s.client.Dates(), (std::vector<uint32_t>{20061230, 20071201, 20071215, 2007121}));

  const auto log = s.service->Received();
  // The exact order on the wire: Hello (4, 0), Login (4, 4), one query for each of the 16 cameras,
  // then the dates request. Camera c is therefore at log[1 + c], and the dates request is the
  // nineteenth message, log[18].
  ASSERT_EQ(log.size(), 2u + 16 + 1);
  EXPECT_TRUE(log[0].Is(4, 0));
  EXPECT_TRUE(log[1].Is(4, 4));
  for (int c = 1; c <= 16; ++c) {
    EXPECT_TRUE(log[1 + c].Is(5, 17));
    EXPECT_EQ(log[1 + c].Byte(64), c);
  }
  EXPECT_EQ(log[18].Byte(64), 1);  // the dates of the selected camera
  for (const auto& m : log) EXPECT_EQ(m.Version(), 2);
  EXPECT_TRUE(s.hooks.Messages().empty());
}

TEST(RpbConnect, EveryFailedStateHasItsMessage) {
  struct Case {
    uint32_t state;
    const char* text;
  } cases[] = {{4, "Network Error"},       {5, "Network Error"},        {6, "Connect Failed"},
               {7, "Send WorkPath Error"}, {8, "Server Version Error"}, {9, "Login Failed"},
               {10, "Open DB Failed"}};
  for (const Case& c : cases) {
    const auto text = ConnectStateMessage(c.state);
    ASSERT_TRUE(text) << c.state;
    EXPECT_EQ(TextOf(*text), c.text);
  }
  for (uint32_t state : {0u, 1u, 2u, 3u, 11u}) EXPECT_FALSE(ConnectStateMessage(state)) << state;
  EXPECT_EQ(TextOf(RpbText::kDisconnected), "Disconnected");
}

// Each case changes either the recorder's configuration or the login, then runs the connect
// sequence against a service of its own. loginSent tells whether a Login (4, 4) reached the
// recorder, which separates steps that fail before the login from those that fail after it.
TEST(RpbConnect, EachStepThatFailsLeavesItsOwnState) {
  struct Case {
    const char* name;
    std::function<void(PlaybackConfig&, RpbLogin&)> change;
    uint32_t state;
    bool loginSent;
  } cases[] = {
      {"version 4", [](PlaybackConfig& c, RpbLogin&) { c.version = 4; }, kRpbVersionTooOld, false},
      {"version 5", [](PlaybackConfig& c, RpbLogin&) { c.version = 5; }, kRpbConnected, true},
      {"no Hello reply",
       [](PlaybackConfig& c, RpbLogin&) {
         c.faults.push_back({4, 0, 0, ReplyFault::Action::kClose});
       },
       kRpbHelloFailed, false},
      {"wrong password", [](PlaybackConfig&, RpbLogin& l) { l.password = "4321"; },
       kRpbLoginRefused, true},
      {"empty user", [](PlaybackConfig&, RpbLogin& l) { l.user.clear(); }, kRpbLoginRefused, false},
      {"camera 5 unanswered",
       [](PlaybackConfig& c, RpbLogin&) {
         // The cameras are asked in order from 1, so the sequence gets through the login and four
         // camera queries before this fault ends it. That is why loginSent is true here.
         c.faults.push_back({5, 17, 5, ReplyFault::Action::kClose});
       },
       kRpbCameraQueryFailed, true},
      {"no such host", [](PlaybackConfig&, RpbLogin& l) { l.host.clear(); }, kRpbHostNotFound,
       false},
      {"port text not a number", [](PlaybackConfig&, RpbLogin& l) { l.port = "http"; },
       kRpbConnectRefused, false},
      {"port out of range", [](PlaybackConfig&, RpbLogin& l) { l.port = "70000"; },
       kRpbConnectRefused, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackConfig config = DefaultPlaybackConfig();
    RpbLogin login = rpbtest::LoginFor(0);
    // The change has to come before Start, which is handed the configuration.
    c.change(config, login);
    auto service = sim::playback::PlaybackService::Start(config);
    ASSERT_TRUE(service);
    // LoginFor(0) left "0" as a marker for "use the service's port", which is known only once the
    // service has started. Cases that set their own port text, such as "http" or "70000", keep it.
    if (login.port == "0") login.port = std::to_string(service->Port());
    rpbtest::RecordingHooks hooks;
    RpbPlayState play;
    RpbClient client(login, play, &hooks, nullptr);
    client.StartConnect();
    EXPECT_EQ(WaitConnected(client), c.state);
    EXPECT_EQ(CountOf(service->Received(), 4, 4) != 0, c.loginSent);
    client.SetClosing();
    client.Disconnect();
  }
}

TEST(RpbConnect, ARefusedConnectionLeavesState6) {
  // Asking for port 0 makes the system choose a free port. Its number must be read before Close,
  // and afterwards it serves as an address that refuses connections.
  auto listener = platform::TcpListener::Listen("127.0.0.1", 0);
  const uint16_t port = listener.Port();
  listener.Close();  // nothing listens there any more
  RpbPlayState play;
  RpbClient client(rpbtest::LoginFor(port), play, nullptr, nullptr);
  client.StartConnect();
  EXPECT_EQ(WaitConnected(client), kRpbConnectRefused);
}

TEST(RpbConnect, TheRecorderKindGoesIntoEveryDatabaseQuery) {
  // The session lends only its service here. Its own client is never started, so the log checked
  // below holds nothing but the messages of the second client, whose login carries the recorder
  // kind.
  Session s(DefaultPlaybackConfig());
  RpbLogin login = rpbtest::LoginFor(s.service->Port());
  login.recorderKind = 1;
  RpbPlayState play;
  RpbClient client(login, play, nullptr, nullptr);
  client.StartConnect();
  ASSERT_EQ(WaitConnected(client), kRpbConnected);
  ASSERT_TRUE(client.QueryDay(20071215, nullptr));
  for (const auto& m : s.service->Received()) {
    // The kind sits at a different offset in each query: byte 66 of a camera query (5, 17) and
    // byte 72 of a day query (5, 2).
    if (m.Is(5, 17)) {
      EXPECT_EQ(m.Byte(66), 1);
    } else if (m.Is(5, 2)) {
      EXPECT_EQ(m.Byte(72), 1);
    }
  }
}

TEST(RpbBrowse, ACameraEntryAsksForItsOwnCameraAndRecordId) {
  Session s(DefaultPlaybackConfig());
  s.client.StartConnect();
  ASSERT_EQ(WaitConnected(s.client), kRpbConnected);
  std::vector<uint32_t> dates;
  ASSERT_TRUE(s.client.SelectCamera(2, &dates));  // third entry: camera 3 has no name
  EXPECT_EQ(s.client.CameraNumber(), 4);
  EXPECT_EQ(dates, std::vector<uint32_t>{20071216});
  ASSERT_TRUE(s.client.QueryDay(20071216, nullptr));
  const auto log = s.service->Received();
  // The last two messages are the dates request sent by SelectCamera, carrying camera number 4
  // rather than list index 2, and the day query, carrying that camera's record id 1004.
  EXPECT_EQ(log[log.size() - 2].Byte(64), 4);
  EXPECT_EQ(log.back().U32(68), 1004u);
  EXPECT_FALSE(s.client.SelectCamera(40, nullptr));  // past the list and past 16 cameras
}

TEST(RpbBrowse, TheDaysTimesAndFileOfARecordingComeFromTheRecorder) {
  Session s(DefaultPlaybackConfig());
  s.client.StartConnect();
  ASSERT_EQ(WaitConnected(s.client), kRpbConnected);
  const DayNode tree = BuildDayTree(s.client.Dates());
  // The path is made of indexes, not dates: the second year (2007, after 2006), its first month
  // (December), and that month's second day (15, after 1).
  const auto day = DayAt(tree, {1, 0, 1});
  ASSERT_TRUE(day);
  EXPECT_EQ(day->date, 20071215u);
  std::vector<int32_t> times;
  ASSERT_TRUE(s.client.QueryDay(day->date, &times));
  std::vector<std::string> texts;
  for (const auto& item : BuildTimeList(times, day->day)) texts.push_back(item.text);
  // The entries are not sorted by time: 17:00:00 comes before 10:00:00. QueryDay yields six times
  // for this day, as a later test checks, but the list has five entries, so BuildTimeList leaves
  // one out.
  EXPECT_EQ(texts,
            (std::vector<std::string>{"15:15:00", "17:00:00", "10:00:00",
                                      "00:00:00(Day Light Save)", "17:30:00(Day Light Save)"}));
  const auto key = TimeKeyFromItem(texts[1], day->year, day->month, day->day, 1);
  ASSERT_TRUE(s.client.FindFile(*key));
  EXPECT_EQ(s.client.FileName(), "CH01\\20071215\\170000.rec");
  EXPECT_EQ(s.client.TimeKey(), *key);
  // A time with no recording leaves no file name, and then nothing can be opened.
  RpbTimeKey nothing = *key;
  nothing.hour = 3;
  EXPECT_TRUE(s.client.FindFile(nothing));
  EXPECT_EQ(s.client.FileName(), "");
  EXPECT_EQ(s.client.OpenFile(), OpenResult::kFailed);
  // With an empty file name OpenFile fails inside the client, and no open request (0, 0) is sent.
  EXPECT_EQ(CountOf(s.service->Received(), 0, 0), 0u);
}

TEST(RpbPlay, AFileOf25PicturesIsReadAs10And10And5AndClosedAtTheEnd) {
  Session s(DefaultPlaybackConfig());
  s.client.StartConnect();
  ASSERT_TRUE(FindRecording(s.client, "15:15:00"));
  ASSERT_EQ(s.client.OpenFile(), OpenResult::kOpened);
  EXPECT_EQ(s.sink.width.load(), 176u);
  EXPECT_EQ(s.sink.height.load(), 144u);
  EXPECT_EQ(s.client.FileInfo().PictureCount(), 25u);
  PlayToEnd(s.client);
  EXPECT_EQ(s.sink.pictures.load(), 25u);
  EXPECT_EQ(s.client.PlayState().shown.load(), 25u);
  // The id has to be saved before StopFile, which resets it to 0. The checks on the read and close
  // messages below need it.
  const uint32_t file_id = s.client.FileId();
  ASSERT_TRUE(s.client.StopFile());
  EXPECT_EQ(s.client.FileId(), 0u);

  const auto log = s.service->Received();
  std::vector<size_t> batches;
  std::vector<uint16_t> numbers;
  for (const auto& m : log) {
    // Only read requests (0, 3) are examined. Each must name the open file, ask for at most ten
    // pictures, and number them consecutively.
    if (!m.Is(0, 3)) continue;
    EXPECT_EQ(m.U32(72), file_id);
    const auto asked = m.FrameNumbers();
    EXPECT_LE(asked.size(), 10u);
    for (size_t i = 1; i < asked.size(); ++i) EXPECT_EQ(asked[i], asked[i - 1] + 1);
    // A read request may carry no picture numbers. It is allowed but is not counted as a batch.
    if (!asked.empty()) batches.push_back(asked.size());
    numbers.insert(numbers.end(), asked.begin(), asked.end());
  }
  EXPECT_EQ(batches, (std::vector<size_t>{10, 10, 5}));
  // Comparing each number with its own index proves that pictures 0 to 24 were asked for once each
  // and in order, across the batch borders as well.
  for (size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], i);
  ASSERT_GE(log.size(), 2u);
  // StopFile ends with two messages: the close (0, 1) with the file's id, then a message of the
  // Hello kind (4, 0).
  EXPECT_TRUE(log[log.size() - 2].Is(0, 1));
  EXPECT_EQ(log[log.size() - 2].U32(64), file_id);
  EXPECT_TRUE(log.back().Is(4, 0));
  EXPECT_EQ(s.service->OpenFileCount(), 0u);
  const auto visibility = s.hooks.Visibility();
  ASSERT_FALSE(visibility.empty());
  // Browsing is hidden first and visible again at the end. Only the first and last calls are
  // checked, so further calls between them would not fail the test.
  EXPECT_FALSE(visibility.front());
  EXPECT_TRUE(visibility.back());
  // A second stop closes nothing more.
  ASSERT_TRUE(s.client.StopFile());
  EXPECT_EQ(CountOf(s.service->Received(), 0, 1), 1u);
}

TEST(RpbPlay, FieldAndOddSizedRecordingsSetThePlayerUp) {
  struct Case {
    const char* time;
    uint32_t date;
    uint16_t day;
    uint32_t width, height;
  } cases[] = {{"10:00:00", 20071215, 15, 720, 288},
               {"17:00:00", 20071215, 15, 352, 288},
               {"09:00:00", 20061230, 30, 352, 240}};  // 360 wide, set up as 352
  Session s(DefaultPlaybackConfig());
  s.client.StartConnect();
  // One client goes through all three files, closing each before the next is looked up. From the
  // second pass on, the wait inside FindRecording returns at once because the client is already
  // connected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    ASSERT_TRUE(FindRecording(s.client, c.time, c.day, c.date));
    ASSERT_EQ(s.client.OpenFile(), OpenResult::kOpened);
    EXPECT_EQ(s.sink.width.load(), c.width);
    EXPECT_EQ(s.sink.height.load(), c.height);
    ASSERT_TRUE(s.client.StopFile());
  }
  // The loop ended on this same recording, so the sink still stands at 352 x 240. The count is
  // taken now to show that reopening the file triggers another set-up although the sink's size
  // would come out the same.
  const int before = s.sink.setUps.load();
  ASSERT_TRUE(FindRecording(s.client, "09:00:00", 30, 20061230));
  ASSERT_EQ(s.client.OpenFile(), OpenResult::kOpened);
  EXPECT_EQ(s.sink.setUps.load(), before + 1);  // 352 is not 360: set up again
}

// Remembers what the player reported; called on the receive thread.
class StampView : public PlayerView {
 public:
  // The lock guards the list while the receive thread appends to it. The test reads the list
  // without the lock, which is allowed only after Disconnect has ended that thread.
  void TimeStampReady(const std::string& text) override {
    std::lock_guard<std::mutex> guard(lock);
    stamps.push_back(text);
  }
  std::mutex lock;
  std::vector<std::string> stamps;
};

TEST(RpbPlay, ThePlayerIsSetUpByTheOpenedFileAndStampsEachPictureFromIt) {
  auto service = sim::playback::PlaybackService::Start(DefaultPlaybackConfig());
  RpbPlayState play;
  StampView view;
  // No decoder factory and no snapshot sink are given. The player still takes its size from the
  // opened file, and still stamps and counts pictures.
  RpbPlayer player(play, &view, nullptr, nullptr);
  RpbClient client(rpbtest::LoginFor(service->Port()), play, nullptr, &player);
  client.StartConnect();
  ASSERT_TRUE(FindRecording(client, "15:15:00"));
  ASSERT_EQ(client.OpenFile(), OpenResult::kOpened);
  EXPECT_EQ(player.SetUpWidth(), 176u);
  EXPECT_EQ(player.Bitmap().height, 144);
  PlayToEnd(client);
  EXPECT_EQ(play.shown.load(), 25u);
  client.SetClosing();
  client.Disconnect();  // the receive thread has ended: the view is ours alone
  ASSERT_EQ(view.stamps.size(), 25u);
  EXPECT_EQ(view.stamps.front(), "2007/12/15 15:15:00");
  // The 25 pictures are stamped one second apart, so index 12 falls on second 12 and the last,
  // index 24, on second 24.
  EXPECT_EQ(view.stamps[12], "2007/12/15 15:15:12");
  EXPECT_EQ(view.stamps.back(), "2007/12/15 15:15:24");
}

// Builds a moment in the 15:15:00 recording of 2007-12-15. With one picture per second, `second`
// is also the picture number a seek aims at.
SystemTime At(uint16_t second) {
  SystemTime t;
  t.year = 2007;
  t.month = 12;
  t.day = 15;
  t.hour = 15;
  t.minute = 15;
  t.second = second;
  return t;
}

TEST(RpbPlay, ASeekResumesAtTheKeyPictureOrPastTheLastOneAtTheReply) {
  Session s(DefaultPlaybackConfig());
  s.client.StartConnect();
  EXPECT_FALSE(s.client.Seek(At(3)));  // no file open: nothing is sent
  ASSERT_TRUE(FindRecording(s.client, "15:15:00"));
  EXPECT_EQ(CountOf(s.service->Received(), 0, 5), 0u);
  ASSERT_EQ(s.client.OpenFile(), OpenResult::kOpened);  // keys 0, 10, 20 of 25
  RpbPlayState& p = s.client.PlayState();

  // Picture 12 lies between the keys 10 and 20, so play falls back to 10. Both counters move there
  // together, and the pause is lifted.
  ASSERT_TRUE(s.client.Seek(At(12)));
  EXPECT_EQ(p.requested.load(), 10u);
  EXPECT_EQ(p.shown.load(), 10u);
  EXPECT_EQ(p.paused.load(), 0u);

  // Picture 23 lies past the last key, 20, and here the client resumes at the picture named in the
  // reply instead of at a key.
  ASSERT_TRUE(s.client.Seek(At(23)));
  EXPECT_EQ(s.client.Replies().SeekPicture(), 23u);
  EXPECT_EQ(p.requested.load(), 23u);
  EXPECT_EQ(p.shown.load(), 23u);
  PlayToEnd(s.client);
  std::vector<uint16_t> numbers;
  for (const auto& m : s.service->Received()) {
    if (m.Is(0, 3)) {
      for (uint16_t n : m.FrameNumbers()) numbers.push_back(n);
    }
  }
  // The log covers the whole session, so this also shows that neither seek sent a read request of
  // its own. `shown` is a position in the file, not a tally: it starts at 23 and two pictures
  // bring it to 25.
  EXPECT_EQ(numbers, (std::vector<uint16_t>{23, 24}));
  EXPECT_EQ(p.shown.load(), 25u);
}

TEST(RpbPlay, ASeekWithoutAReplyStaysPaused) {
  PlaybackConfig config = DefaultPlaybackConfig();
  config.faults.push_back({0, 5, 0, ReplyFault::Action::kWithhold});
  RpbClientOptions options;
  options.replyTimeoutMs = 200;
  Session s(config, options);
  s.client.StartConnect();
  ASSERT_TRUE(FindRecording(s.client, "15:15:00"));
  ASSERT_EQ(s.client.OpenFile(), OpenResult::kOpened);
  // The reply is withheld, so Seek gives up after the 200 ms timeout. The pause it set stays on,
  // because it is lifted only when a seek completes.
  EXPECT_FALSE(s.client.Seek(At(12)));
  EXPECT_EQ(s.client.PlayState().paused.load(), 1u);
}

TEST(RpbRequest, PicturesAreNeverTakenForTheReplyAWaitingRequestWantsIt) {
  PlaybackConfig config = DefaultPlaybackConfig();
  // Five pictures, then (after a while) the reply.
  config.faults.push_back({5, 2, 0, ReplyFault::Action::kNone, 5, 150, 1});
  // Then five pictures and no reply at all.
  config.faults.push_back({5, 2, 0, ReplyFault::Action::kWithhold, 5, 0, 1});
  RpbClientOptions options;
  options.replyTimeoutMs = 500;
  Session s(config, options);
  s.client.StartConnect();
  ASSERT_EQ(WaitConnected(s.client), kRpbConnected);

  std::vector<int32_t> times;
  // The first query meets the first fault and the second query the second. Here the five pictures
  // go to the sink while the request keeps waiting for its own reply.
  ASSERT_TRUE(s.client.QueryDay(20071215, &times));
  EXPECT_EQ(times.size(), 6u);
  EXPECT_EQ(s.sink.pictures.load(), 5u);

  const uint32_t start = platform::TickCount();
  EXPECT_FALSE(s.client.QueryDay(20071215, &times));
  // Five pictures arrive during this wait and must not end it early. The bound is 10 ms under the
  // 500 ms timeout, which leaves room for a coarse tick count.
  EXPECT_GE(platform::TicksSince(start), 490u);
  EXPECT_EQ(s.sink.pictures.load(), 10u);
  // The recorder went silent: the connection is given up, once, with "Disconnected".
  EXPECT_TRUE(s.client.Stopped());
  // The close request may come after QueryDay has returned, so it is polled for up to 200 x 5 ms,
  // or one second.
  for (int i = 0; i < 200 && s.hooks.closeRequests.load() == 0; ++i) platform::SleepMs(5);
  EXPECT_EQ(s.hooks.closeRequests.load(), 1);
  EXPECT_EQ(s.hooks.Messages(), std::vector<RpbText>{RpbText::kDisconnected});
}

TEST(RpbReceive, ABrokenPrefixEndsTheConnectionWithDisconnected) {
  PlaybackConfig config = DefaultPlaybackConfig();
  // The fault is tied to the day query (5, 2), which the connect sequence does not send, so the
  // client connects normally before the broken prefix arrives.
  config.faults.push_back({5, 2, 0, ReplyFault::Action::kBadPrefix});
  Session s(config);
  s.client.StartConnect();
  ASSERT_EQ(WaitConnected(s.client), kRpbConnected);
  EXPECT_FALSE(s.client.QueryDay(20071215, nullptr));
  EXPECT_TRUE(s.client.Stopped());
  for (int i = 0; i < 200 && s.hooks.closeRequests.load() == 0; ++i) platform::SleepMs(5);
  EXPECT_EQ(s.hooks.closeRequests.load(), 1);
  EXPECT_EQ(s.hooks.Messages(), std::vector<RpbText>{RpbText::kDisconnected});
  EXPECT_FALSE(s.client.ReadFrames());  // nothing more goes out
}

TEST(RpbReceive, OverstatedCountsInRepliesAreCutToWhatArrived) {
  PlaybackConfig config = DefaultPlaybackConfig();
  config.overstateCounts = true;
  Session s(config);
  s.client.StartConnect();
  ASSERT_EQ(WaitConnected(s.client), kRpbConnected);
  // These are the same four dates that the recorder gives with honest counts, so an inflated count
  // adds no made-up entries.
  EXPECT_EQ(s.client.Dates(), (std::vector<uint32_t>{20061230, 20071201, 20071215, 2007121}));
  ASSERT_TRUE(FindRecording(s.client, "15:15:00"));
  EXPECT_EQ(s.client.FileName(), "CH01\\20071215\\151500.rec");
  ASSERT_EQ(s.client.OpenFile(), OpenResult::kOpened);
  EXPECT_EQ(s.client.Replies().OpenFile().keyPictures, (std::vector<uint16_t>{0, 10, 20}));
}

TEST(RpbTeardown, DisconnectEndsAWaitingRequestAndBothThreadsPromptly) {
  PlaybackConfig config = DefaultPlaybackConfig();
  config.faults.push_back({5, 2, 0, ReplyFault::Action::kWithhold});
  Session s(config);  // the ten-minute wait
  s.client.StartConnect();
  ASSERT_EQ(WaitConnected(s.client), kRpbConnected);
  // Starts as true so that the final check proves the waiting thread really stored a false result.
  std::atomic<bool> answered{true};
  std::thread waiting([&] { answered = s.client.QueryDay(20071215, nullptr); });
  // Disconnect must hit a request that is already in flight, so the test waits until the recorder
  // has logged the query.
  ASSERT_TRUE(s.service->WaitFor([](const auto& log) { return CountOf(log, 5, 2) == 1; }, 2000));
  const uint32_t start = platform::TickCount();
  s.client.SetClosing();
  s.client.Disconnect();
  waiting.join();
  EXPECT_LT(platform::TicksSince(start), 1000u);
  EXPECT_FALSE(answered.load());
  EXPECT_TRUE(s.hooks.Messages().empty());  // closing: no message
  EXPECT_EQ(s.hooks.closeRequests.load(), 0);
}

TEST(RpbTeardown, DisconnectDuringTheConnectSequenceIsBounded) {
  PlaybackConfig config = DefaultPlaybackConfig();
  config.faults.push_back({4, 4, 0, ReplyFault::Action::kWithhold});
  Session s(config);
  s.client.StartConnect();
  ASSERT_TRUE(s.service->WaitFor([](const auto& log) { return CountOf(log, 4, 4) == 1; }, 2000));
  const uint32_t start = platform::TickCount();
  s.client.SetClosing();
  s.client.Disconnect();
  EXPECT_LT(platform::TicksSince(start), 1000u);
  // Breaking off the wait for the Login reply counts as a failure of that step, so the state is
  // the same as for a refused login.
  EXPECT_EQ(s.client.ConnectState(), kRpbLoginRefused);
}

TEST(RpbTeardown, ARecorderThatGoesAwayWhilePlayingIsReportedOnce) {
  Session s(DefaultPlaybackConfig());
  s.client.StartConnect();
  ASSERT_TRUE(FindRecording(s.client, "17:00:00"));
  ASSERT_EQ(s.client.OpenFile(), OpenResult::kOpened);
  ASSERT_TRUE(s.client.ReadFrames());
  const uint32_t start = platform::TickCount();
  s.service->Stop();
  EXPECT_LT(platform::TicksSince(start), 1000u);
  for (int i = 0; i < 200 && s.hooks.closeRequests.load() == 0; ++i) platform::SleepMs(5);
  EXPECT_EQ(s.hooks.closeRequests.load(), 1);
  EXPECT_EQ(s.hooks.Messages(), std::vector<RpbText>{RpbText::kDisconnected});
  // PlayToEnd counts successful ReadFrames calls. Its first one fails on the stopped connection,
  // so it returns 0 without entering its timer loop.
  EXPECT_EQ(rpbtest::PlayToEnd(s.client, 2000), 0);  // the play ends at once
}

}  // namespace
