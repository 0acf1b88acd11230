// Snapshot files: names from the UTC time, the folder rule, replacement, and the outcomes the
// notice reports.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "liveview/snapshot/snapshot_state.h"
#include "media/jpeg/jpeg_encoder.h"
#include "media/snapshot/snapshot_file.h"
#include "media/snapshot/snapshot_picture.h"
#include "platform/files/device_path.h"
#include "platform/files/file_io.h"
#include "temp_root.h"

namespace {

using liveview::SnapshotState;
using media::UtcTime;

// Follows a snapshot from a UTC time through its file name and folder to the written bytes and the
// notice that SnapshotState hands out. The file tests pass a clock that returns the same time on
// each call, so the expected name is known in advance. Results are read back through host paths
// under a temporary device root, where the device name \SnapShot\x.jpg is the host file
// SnapShot/x.jpg. For the notice, the order is Request, then Complete with the write's result,
// then TakeNotice.
media::UtcClock FixedClock(media::UtcTime time) {
  return [time] { return time; };
}

// Month 1 and millisecond 42 need padding, to 01 and 042, so a field written without its zeros
// changes the expected name 20070131235959042.
const media::UtcTime kLastMsOfJanuary = {2007, 1, 31, 23, 59, 59, 42};

// The widths are four digits for the year, three for the milliseconds and two for the rest. Year
// 999 must therefore come out as 0999, and midnight as 000000.
TEST(SnapshotName, FieldsArePaddedYearMonthDayHourMinuteSecondMilliseconds) {
  struct Case {
    const char* folder;
    media::UtcTime time;
    const char* name;
  };
  const Case cases[] = {
      {"\\SnapShot", kLastMsOfJanuary, "\\SnapShot\\20070131235959042.jpg"},
      {"\\SnapShot", {2024, 3, 5, 4, 3, 2, 7}, "\\SnapShot\\20240305040302007.jpg"},
      {"\\Pics\\Cam1", {999, 12, 1, 0, 0, 0, 999}, "\\Pics\\Cam1\\09991201000000999.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(media::SnapshotFileName(c.folder, c.time), c.name);
}

// An empty setting selects the default folder. Any other setting here gets one leading backslash,
// while its inner backslashes and spaces stay as they are.
TEST(SnapshotName, FolderIsTakenFromTheDeviceRootAndDefaultsToSnapShot) {
  EXPECT_EQ(media::SnapshotFolder(""), "\\SnapShot");
  EXPECT_EQ(media::SnapshotFolder("SnapShot"), "\\SnapShot");
  EXPECT_EQ(media::SnapshotFolder("My Pictures\\Cam 1"), "\\My Pictures\\Cam 1");
}

// The clock is UTC whatever the local zone says.
TEST(SnapshotName, SystemClockIsUtc) {
  const char* old = std::getenv("TZ");
  // setenv may overwrite or move the text that getenv pointed to, so the value is copied first.
  // After that, old is only compared with null, which tells an unset TZ from an empty one.
  std::string saved = old ? old : "";
  // POSIX zone strings count hours west as positive, so the minus sign means east. A clock that
  // returned local time would be 50400 seconds away from the reference.
  setenv("TZ", "XYZ-14", 1);  // fourteen hours east of Greenwich
  tzset();
  media::UtcTime now = media::SystemUtcNow();
  std::time_t reference = std::time(nullptr);
  // The zone is put back before any check, and the second tzset makes the C library take it up
  // again, so later tests in this process see the setting they started with.
  if (old) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
  std::tm parts = {};
  // struct tm counts years from 1900 and months from 0, so 2007-01 is stored as 107 and 0.
  parts.tm_year = now.year - 1900;
  parts.tm_mon = now.month - 1;
  parts.tm_mday = now.day;
  parts.tm_hour = now.hour;
  parts.tm_min = now.minute;
  parts.tm_sec = now.second;
  // timegm reads the fields as UTC, where mktime would apply the local zone and bring a second
  // offset into the comparison.
  std::time_t seconds = timegm(&parts);
  // The two clocks are read one after the other and a second may turn over in between, hence the
  // small allowance.
  EXPECT_LE(std::llabs(static_cast<long long>(seconds - reference)), 2);
  EXPECT_GE(now.millisecond, 0);
  EXPECT_LE(now.millisecond, 999);
}

// The test framework builds a new fixture object for each test, so each one starts with an empty
// device root and cannot see another's files.
class SnapshotFileTest : public ::testing::Test {
 protected:
  std::string Host(const std::string& relative) const { return m_root.path() + "/" + relative; }
  snapshottest::TempDeviceRoot m_root;
};

TEST_F(SnapshotFileTest, WritesTheBytesUnderTheSnapshotFolder) {
  // The space after \xD8 also ends the hex escape, which would otherwise swallow any hex digits
  // that followed it.
  const std::string bytes = "\xFF\xD8 picture \xFF\xD9";
  struct Case {
    const char* snapshot_path;
    const char* device_name;
    const char* host_file;
  };
  const Case cases[] = {
      {"", "\\SnapShot\\20070131235959042.jpg", "SnapShot/20070131235959042.jpg"},
      {"SnapShot", "\\SnapShot\\20070131235959042.jpg", "SnapShot/20070131235959042.jpg"},
      {"Pics", "\\Pics\\20070131235959042.jpg", "Pics/20070131235959042.jpg"},
  };
  // The first two cases lead to the same file, so the second also writes over an existing one.
  for (const Case& c : cases) {
    media::SnapshotResult result =
        media::WriteSnapshot(c.snapshot_path, reinterpret_cast<const uint8_t*>(bytes.data()),
                             bytes.size(), FixedClock(kLastMsOfJanuary));
    EXPECT_TRUE(result.saved) << c.snapshot_path;
    EXPECT_EQ(result.file_name, c.device_name);
    EXPECT_EQ(snapshottest::ReadFile(Host(c.host_file)), bytes) << c.host_file;
  }
}

// The folder a typed path stands for: the desktop's absolute and "~" paths as written, the
// handheld's kind under the device root, and nothing typed "SnapShot" there.
TEST_F(SnapshotFileTest, APathTypedTheDesktopWayIsHonouredAsWritten) {
  const char* old_home = std::getenv("HOME");
  const std::string saved_home = old_home ? old_home : "";
  const std::string home = Host("home/someone");
  setenv("HOME", home.c_str(), 1);
  const std::string& root = m_root.path();
  struct Case {
    const char* typed;
    std::string folder;
    bool honoured;  // taken as written, not under the device root
  };
  const Case cases[] = {
      {"", root + "/SnapShot", false},
      {"SnapShot", root + "/SnapShot", false},
      {"\\SnapShot", root + "/SnapShot", false},
      {"My Pictures\\Cam 1", root + "/My Pictures/Cam 1", false},
      {"Pics/Gate", root + "/Pics/Gate", false},
      {"..\\..\\Outside", root + "/Outside", false},  // never above the device root
      {"~other", root + "/~other", false},            // another user's home is not looked up
      {"/srv/pictures", "/srv/pictures", true},
      {"/srv/pictures/", "/srv/pictures", true},
      {"/", "/", true},
      {"~", home, true},
      {"~/", home, true},
      {"~/Pictures/cams", home + "/Pictures/cams", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(media::SnapshotHostFolder(c.typed), c.folder);
    EXPECT_EQ(media::IsHostSnapshotPath(c.typed), c.honoured);
  }
  if (old_home) {
    setenv("HOME", saved_home.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

// A snapshot into a folder typed the desktop's way lands there, its notice naming that file.
TEST_F(SnapshotFileTest, WritesIntoAnAbsoluteOrHomeFolderAsTyped) {
  const char* old_home = std::getenv("HOME");
  const std::string saved_home = old_home ? old_home : "";
  setenv("HOME", Host("home").c_str(), 1);
  const uint8_t bytes[] = {0xFF, 0xD8, 0xFF, 0xD9};
  struct Case {
    std::string typed;
    std::string file;
  };
  const Case cases[] = {
      {Host("elsewhere/pictures"), Host("elsewhere/pictures/20070131235959042.jpg")},
      {"~/cams", Host("home/cams/20070131235959042.jpg")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const media::SnapshotResult result =
        media::WriteSnapshot(c.typed, bytes, sizeof bytes, FixedClock(kLastMsOfJanuary));
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.file_name, c.file);
    EXPECT_EQ(snapshottest::ReadFile(c.file).size(), sizeof bytes);
  }
  // Nothing landed under the device root's own folders by mistake.
  EXPECT_EQ(snapshottest::ListFolder(m_root.path()),
            (std::vector<std::string>{"elsewhere", "home"}));
  if (old_home) {
    setenv("HOME", saved_home.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

// Two snapshots in one millisecond give one file, holding the second picture.
TEST_F(SnapshotFileTest, SnapshotOfTheSameMillisecondReplacesTheFile) {
  const uint8_t first[] = {1, 2, 3, 4, 5, 6};
  // The second picture is shorter on purpose: writing it over the first without truncating would
  // leave 9 8 7 4 5 6.
  const uint8_t second[] = {9, 8, 7};
  auto clock = FixedClock(kLastMsOfJanuary);
  ASSERT_TRUE(media::WriteSnapshot("SnapShot", first, sizeof first, clock).saved);
  ASSERT_TRUE(media::WriteSnapshot("SnapShot", second, sizeof second, clock).saved);
  EXPECT_EQ(snapshottest::ListFolder(Host("SnapShot")),
            std::vector<std::string>{"20070131235959042.jpg"});
  EXPECT_EQ(snapshottest::ReadFile(Host("SnapShot/20070131235959042.jpg")), "\x09\x08\x07");
}

// A path of several levels whose parents do not exist yet is created whole.
TEST_F(SnapshotFileTest, MissingParentFoldersAreCreated) {
  const uint8_t bytes[] = {0xFF, 0xD8, 0xFF, 0xD9};
  media::SnapshotResult result = media::WriteSnapshot("Cameras\\Front door\\Today", bytes,
                                                      sizeof bytes, FixedClock(kLastMsOfJanuary));
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(result.file_name, "\\Cameras\\Front door\\Today\\20070131235959042.jpg");
  EXPECT_EQ(snapshottest::ReadFile(Host("Cameras/Front door/Today/20070131235959042.jpg")).size(),
            4u);
}

// A snapshot that could not be written is reported as such, and the notice says so instead
// of showing a file name.
TEST_F(SnapshotFileTest, FailuresAreReportedAndTheNoticeSaysSo) {
  const uint8_t bytes[] = {0xFF, 0xD8, 0xFF, 0xD9};
  ASSERT_TRUE(platform::WriteWholeFile(Host("Blocked"), "x", 1));  // a file where the folder goes
  struct Case {
    const char* what;
    const char* snapshot_path;
    const uint8_t* bytes;
    size_t length;
  };
  // The first two cases fail on the folder, because Blocked is a plain file; the last two have a
  // usable folder but no picture bytes.
  const Case cases[] = {
      {"folder cannot be made", "Blocked", bytes, sizeof bytes},
      {"folder below a file", "Blocked\\Below", bytes, sizeof bytes},
      {"picture could not be encoded", "SnapShot", nullptr, 0},
      {"empty picture", "SnapShot", bytes, 0},
  };
  for (const Case& c : cases) {
    // Each case gets its own state, so the notice taken below can only come from this case's
    // result.
    SnapshotState state;
    state.Request();
    media::SnapshotResult result =
        media::WriteSnapshot(c.snapshot_path, c.bytes, c.length, FixedClock(kLastMsOfJanuary));
    EXPECT_FALSE(result.saved) << c.what;
    state.Complete(result);
    EXPECT_FALSE(state.Requested()) << c.what;
    SnapshotState::Notice notice = state.TakeNotice();
    EXPECT_EQ(notice.kind, SnapshotState::NoticeKind::kFailed) << c.what;
    EXPECT_TRUE(notice.file_name.empty()) << c.what;
  }
  // Blocked is still the only entry, so the two cases aimed at SnapShot must fail before that
  // folder is made.
  EXPECT_EQ(snapshottest::ListFolder(m_root.path()), std::vector<std::string>{"Blocked"});
}

// A symbolic link inside the device root, wherever it stands on the way to the picture, fails
// the save: nothing is written where it points, and the save is reported as failed.
TEST_F(SnapshotFileTest, ALinkBelowTheDeviceRootIsNeverFollowed) {
  const uint8_t bytes[] = {0xFF, 0xD8, 0xFF, 0xD9};
  const std::string picture = "20070131235959042.jpg";
  struct Case {
    const char* what;
    const char* snapshot_path;
    const char* link;    // relative to the device root; null: no link
    const char* target;  // relative to the folder outside, or absolute
    bool saved;
  };
  const Case cases[] = {
      {"ordinary folder", "SnapShot", nullptr, nullptr, true},
      {"link as the snapshot folder", "SnapShot", "SnapShot", "shots", false},
      {"link as the first of several levels", "Cameras\\Front\\Today", "Cameras", "cams", false},
      {"link as an intermediate folder", "Cameras\\Front\\Today", "Cameras/Front", "front", false},
      {"link that points nowhere yet", "SnapShot", "SnapShot", "not-made-yet", false},
      {"link to a folder inside the root", "SnapShot", "SnapShot", "INSIDE", false},
      {"link at the picture's name", "SnapShot", "SnapShot/20070131235959042.jpg", "victim.jpg",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    snapshottest::TempDeviceRoot root;  // a fresh root for each case, in place of the fixture's
    snapshottest::ScratchFolder outside;
    for (const char* folder :
         {"shots", "cams", "cams/Front", "cams/Front/Today", "front", "front/Today"}) {
      ASSERT_EQ(mkdir((outside.path() + "/" + folder).c_str(), 0700), 0);
    }
    ASSERT_TRUE(platform::WriteWholeFile(outside.path() + "/victim.jpg", "keep", 4));
    const std::vector<std::string> before = snapshottest::ListFolder(outside.path());
    if (c.link != nullptr) {
      const std::string link = root.path() + "/" + c.link;
      const std::string parent = link.substr(0, link.rfind('/'));
      ASSERT_TRUE(platform::CreateFolders(parent));
      ASSERT_TRUE(platform::CreateFolders(root.path() + "/Inside"));
      const std::string target = std::string(c.target) == "INSIDE"
                                     ? root.path() + "/Inside"
                                     : outside.path() + "/" + c.target;
      ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    }

    media::SnapshotResult result =
        media::WriteSnapshot(c.snapshot_path, bytes, sizeof bytes, FixedClock(kLastMsOfJanuary));
    EXPECT_EQ(result.saved, c.saved);
    // Nothing new outside the root, in any folder a link could reach.
    EXPECT_EQ(snapshottest::ListFolder(outside.path()), before);
    for (const char* folder : {"shots", "cams/Front/Today", "front/Today"}) {
      EXPECT_TRUE(snapshottest::ListFolder(outside.path() + "/" + folder).empty()) << folder;
    }
    EXPECT_EQ(snapshottest::ReadFile(outside.path() + "/victim.jpg"), "keep");
    EXPECT_TRUE(snapshottest::ListFolder(root.path() + "/Inside").empty());
    if (c.saved) {
      EXPECT_EQ(snapshottest::ReadFile(root.path() + "/SnapShot/" + picture).size(), sizeof bytes);
    }
  }
}

// The device root itself is the user's setting: a root that is a link is followed.
TEST_F(SnapshotFileTest, ADeviceRootThatIsALinkIsFollowed) {
  snapshottest::ScratchFolder real;
  const std::string link = Host("root-link");
  ASSERT_EQ(symlink(real.path().c_str(), link.c_str()), 0);
  platform::SetDeviceRoot(link);
  const uint8_t bytes[] = {0xFF, 0xD8, 0xFF, 0xD9};
  media::SnapshotResult result =
      media::WriteSnapshot("SnapShot", bytes, sizeof bytes, FixedClock(kLastMsOfJanuary));
  platform::SetDeviceRoot(m_root.path());
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(snapshottest::ReadFile(real.path() + "/SnapShot/20070131235959042.jpg").size(),
            sizeof bytes);
}

// The encoder's bytes land in the file unchanged; a picture whose file does not fit the
// callers' width x height x 2 bytes is reported as not saved, and no file appears.
TEST_F(SnapshotFileTest, EncodedPictureIsSavedOrReportedAsFailed) {
  media::DecodedPicture smooth, noise;
  smooth.Resize(176, 144);
  noise.Resize(176, 144);
  uint32_t state = 12345;
  for (int y = 0; y < 144; ++y) {
    for (int x = 0; x < 176 * 3; ++x) {
      // x / 3 is the pixel column, so the three bytes of a pixel are equal and the picture is a
      // grey slope. The sum reaches 175 + 143 = 318, which the cast wraps to 62.
      smooth.Row(y)[x] = static_cast<uint8_t>(x / 3 + y);
      // The unsigned arithmetic wraps at 32 bits and the seed is fixed, so each run gets the same
      // noise. The top byte is used because the low bits of such a generator repeat after short
      // periods.
      state = state * 1103515245u + 12345u;
      noise.Row(y)[x] = static_cast<uint8_t>(state >> 24);
    }
  }
  media::JpegEncoder encoder;
  encoder.Init(100);
  std::vector<uint8_t> buffer(176 * 144 * 2);
  auto clock = FixedClock(kLastMsOfJanuary);

  // The noise goes first, while no file exists yet. It has to encode to more than the 176 x 144 x
  // 2 = 50688 bytes of the buffer for this case to hold.
  media::SnapshotResult failed =
      media::SaveSnapshotPicture(encoder, noise, buffer.data(), buffer.size(), "SnapShot", clock);
  EXPECT_FALSE(failed.saved);
  // ListFolder returns an empty list for a missing folder as well as for an empty one, so either
  // outcome passes.
  EXPECT_TRUE(snapshottest::ListFolder(Host("SnapShot")).empty());

  media::SnapshotResult saved =
      media::SaveSnapshotPicture(encoder, smooth, buffer.data(), buffer.size(), "SnapShot", clock);
  ASSERT_TRUE(saved.saved);
  std::vector<uint8_t> expected(176 * 144 * 2);
  size_t length = 0;
  // Encoding the same picture again must give the same bytes, since this second result is what the
  // file is compared with.
  ASSERT_EQ(encoder.Encode(smooth, expected.data(), expected.size(), &length), 1);
  EXPECT_EQ(snapshottest::ReadFile(Host("SnapShot/20070131235959042.jpg")),
            std::string(expected.begin(), expected.begin() + static_cast<long>(length)));
}

// A second Request before Complete is absorbed, TakeNotice hands a notice over once and then
// returns kNone, and Cancel drops the request without leaving a notice.
TEST(SnapshotState, OneRequestOneNoticeShownOnce) {
  SnapshotState state;
  EXPECT_FALSE(state.Requested());
  EXPECT_EQ(state.TakeNotice().kind, SnapshotState::NoticeKind::kNone);
  state.Request();
  state.Request();  // pressed twice before a picture came
  EXPECT_TRUE(state.Requested());
  EXPECT_FALSE(state.NoticePending());
  state.Complete({true, "\\SnapShot\\20070131235959042.jpg"});
  EXPECT_FALSE(state.Requested());
  EXPECT_TRUE(state.NoticePending());
  SnapshotState::Notice notice = state.TakeNotice();
  EXPECT_EQ(notice.kind, SnapshotState::NoticeKind::kSaved);
  EXPECT_EQ(notice.file_name, "\\SnapShot\\20070131235959042.jpg");
  EXPECT_FALSE(state.NoticePending());
  EXPECT_EQ(state.TakeNotice().kind, SnapshotState::NoticeKind::kNone);

  state.Request();
  state.Cancel();
  EXPECT_FALSE(state.Requested());
  EXPECT_FALSE(state.NoticePending());
}

// The outcome stays readable after the painter took the notice, and each request counts once
// it ends, saved or not; a cancelled one does not.
TEST(SnapshotState, TheLastOutcomeOutlivesTheNotice) {
  SnapshotState state;
  EXPECT_EQ(state.Completed(), 0u);
  EXPECT_EQ(state.LastOutcome().kind, SnapshotState::NoticeKind::kNone);
  state.Request();
  state.Complete({true, "\\SnapShot\\1.jpg"});
  state.TakeNotice();
  EXPECT_EQ(state.Completed(), 1u);
  EXPECT_EQ(state.LastOutcome().kind, SnapshotState::NoticeKind::kSaved);
  EXPECT_EQ(state.LastOutcome().file_name, "\\SnapShot\\1.jpg");
  state.Request();
  state.Cancel();
  EXPECT_EQ(state.Completed(), 1u);
  state.Request();
  state.Complete({false, "\\SnapShot\\2.jpg"});
  EXPECT_EQ(state.Completed(), 2u);
  EXPECT_EQ(state.LastOutcome().kind, SnapshotState::NoticeKind::kFailed);
  EXPECT_EQ(state.LastOutcome().file_name, "");
}

}  // namespace
