// Pacing a playing file: batches, the play timer, seek positions, and the file-time arithmetic
// behind slider positions and time stamps.
#include <gtest/gtest.h>

#include "playback/play_pacing.h"
#include "playback/play_schedule.h"
#include "playback/player.h"
#include "playback/system_time.h"

namespace {

using namespace playback;

// Fills the fields unchecked, so a case can pass month 0 or hour 99. It takes no day of week and
// leaves that field as SystemTime makes it.
SystemTime Time(uint16_t y, uint16_t mo, uint16_t d, uint16_t h, uint16_t mi, uint16_t s,
                uint16_t ms = 0) {
  SystemTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  t.millisecond = ms;
  return t;
}

TEST(PlaySchedule, AFileOf25PicturesIsAskedForAs10And10And5) {
  std::vector<uint32_t> counts;
  uint32_t r = 0;
  // Each batch must start where the one before it ended: r goes 0, 10, 20, 25, and the count of 0
  // at 25 ends the loop.
  for (FrameBatch b = NextBatch(25, r); b.count != 0; b = NextBatch(25, r)) {
    EXPECT_EQ(b.first, r);
    counts.push_back(b.count);
    r += b.count;
  }
  EXPECT_EQ(counts, (std::vector<uint32_t>{10, 10, 5}));
  EXPECT_EQ(NextBatch(25, 25).count, 0u);
  EXPECT_EQ(NextBatch(25, 30).count, 0u);  // never a wrapped count
}

TEST(PlaySchedule, PlayTimerAsksWhenFewerThanFourRequestedPicturesAreUnshown) {
  struct Case {
    // r - s is what was asked for and is still unshown: 10 - 6 = 4 waits, 10 - 7 = 3 asks. A pause
    // holds back a request but not the finish, and a stop finishes whatever the counts are. In the
    // last row s is above r, where an unsigned r - s would wrap to a huge number.
    uint32_t n, r, s;
    bool paused, stopped;
    PlayTick expected;
  } cases[] = {
      {25, 10, 0, false, false, PlayTick::kWait},
      {25, 10, 6, false, false, PlayTick::kWait},     // 4 unshown
      {25, 10, 7, false, false, PlayTick::kRequest},  // 3 unshown
      {25, 10, 10, false, false, PlayTick::kRequest},
      {25, 10, 7, true, false, PlayTick::kWait},
      {25, 25, 23, false, false, PlayTick::kRequest},  // an empty request at the end
      {25, 25, 25, false, false, PlayTick::kFinished},
      {25, 25, 25, true, false, PlayTick::kFinished},
      {25, 10, 0, false, true, PlayTick::kFinished},
      {0, 0, 0, false, false, PlayTick::kFinished},
      {25, 25, 31, false, false, PlayTick::kFinished},  // the recorder sent more than asked
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecidePlayTick(c.n, c.r, c.s, c.paused, c.stopped), c.expected)
        << c.n << " " << c.r << " " << c.s << " " << c.paused << " " << c.stopped;
  }
}

TEST(PlaySchedule, SeekResumesAtTheKeyPictureBeforeTheWantedOne) {
  // A wanted picture between two keys goes back to the lower one, so 9 gives 0 and 19 gives 10.
  // The result is also capped at the file's length, so 90 gives 25.
  const std::vector<uint16_t> keys = {0, 10, 20};
  struct Case {
    uint32_t f, n, expected;
  } cases[] = {
      {0, 25, 0},   {9, 25, 0},   {10, 25, 10},
      {19, 25, 10}, {23, 25, 23},  // past the last key picture: F itself
      {20, 25, 20},                // exactly the last key: no span holds it, F itself
      {90, 25, 25},                // a reply past the file stays inside it
  };
  for (const Case& c : cases) EXPECT_EQ(SeekResumePicture(keys, c.f, c.n), c.expected) << c.f;
  // It takes two keys to make a span, so an empty list or a single key returns the wanted picture
  // itself.
  EXPECT_EQ(SeekResumePicture({}, 7, 25), 7u);
  EXPECT_EQ(SeekResumePicture({5}, 7, 25), 7u);
}

TEST(PlaySchedule, SliderPositionGivesTheTimeBetweenStartAndEnd) {
  RpbFileInfo info;
  // The start is written at byte 40 of the raw info and the end at byte 56, the places
  // SeekTimeForPosition has to read them from.
  Time(2007, 12, 15, 15, 15, 0).Write(info.raw + 40);
  Time(2007, 12, 15, 15, 15, 25).Write(info.raw + 56);
  // The expected start goes through file time and back so that both sides carry a computed day of
  // week, which Time() does not set.
  EXPECT_EQ(*SeekTimeForPosition(info, 0, 25),
            FromFileTime(ToFileTime(Time(2007, 12, 15, 15, 15, 0))));
  // 25 seconds over 25 positions is one second each, so position 23 is 15:15:23 and position 25 is
  // the end itself.
  const SystemTime t = *SeekTimeForPosition(info, 23, 25);
  EXPECT_EQ(t.hour, 15);
  EXPECT_EQ(t.minute, 15);
  EXPECT_EQ(t.second, 23);
  EXPECT_EQ(SeekTimeForPosition(info, 25, 25)->second, 25);
  // A range of 0 has no share to compute, so the result is empty.
  EXPECT_FALSE(SeekTimeForPosition(info, 0, 0));
}

TEST(FileTime, RoundTripsAndCrossesMonthsYearsAndLeapDays) {
  // 1601-01-01 is where file time counts from. 2008 has a 29 February, while 2100 has none
  // although it divides by 4.
  const SystemTime times[] = {Time(1601, 1, 1, 0, 0, 0), Time(2007, 12, 31, 23, 59, 59, 999),
                              Time(2008, 2, 29, 12, 0, 0), Time(2100, 3, 1, 0, 0, 1)};
  for (const SystemTime& t : times) {
    SystemTime back = FromFileTime(ToFileTime(t));
    // FromFileTime computes the day of week and Time() does not, so it is cleared before the two
    // are compared.
    back.dayOfWeek = 0;
    EXPECT_EQ(back, t) << t.year;
  }
  // 2007-12-15 was a Saturday.
  EXPECT_EQ(FromFileTime(ToFileTime(Time(2007, 12, 15, 0, 0, 0))).dayOfWeek, 6);
  // File time counts units of 100 ns, so one second across the year's end is 10,000,000.
  EXPECT_EQ(ToFileTime(Time(2008, 1, 1, 0, 0, 0)) - ToFileTime(Time(2007, 12, 31, 23, 59, 59)),
            10000000);
}

TEST(FileTime, NonsenseFieldsFromARecorderStillGiveABoundedTime) {
  // Only the bounds are checked, not which date comes out. In the last entry each field is in its
  // own range, but the day does not exist.
  const SystemTime nonsense[] = {Time(0, 0, 0, 99, 99, 99, 9999),
                                 Time(65535, 13, 40, 25, 61, 61, 1000), Time(2007, 2, 31, 0, 0, 0)};
  for (const SystemTime& t : nonsense) {
    const SystemTime back = FromFileTime(ToFileTime(t));
    EXPECT_GE(back.month, 1);
    EXPECT_LE(back.month, 12);
    EXPECT_GE(back.day, 1);
    EXPECT_LE(back.day, 31);
    EXPECT_LE(back.hour, 23);
  }
  // A time before the first file time still lands in 1601, and the largest one must still give a
  // real month.
  EXPECT_EQ(FromFileTime(-5).year, 1601);
  EXPECT_GE(FromFileTime(INT64_MAX).month, 1);
}

TEST(FileTime, InterpolationDoesNotOverflowAndDividesTowardZero) {
  // INT64_MAX * 3 would overflow, so the expected value scales the quotient and the remainder by 4
  // separately.
  EXPECT_EQ(InterpolateFileTime(0, INT64_MAX, 3, 4), INT64_MAX / 4 * 3 + (INT64_MAX % 4) * 3 / 4);
  // -100 / 3 is cut to -33, giving 67; rounding down would give -34 and 66.
  EXPECT_EQ(InterpolateFileTime(100, 0, 1, 3), 100 - 33);  // end before start: signed
  // The share is not capped at the end: 10 * 7 / 3 = 23 lies beyond 10.
  EXPECT_EQ(InterpolateFileTime(0, 10, 7, 3), 23);
}

TEST(TimeStamp, PictureSSitsAtItsShareOfTheFile) {
  const int64_t start = ToFileTime(Time(2007, 12, 15, 15, 15, 0));
  const int64_t end = ToFileTime(Time(2007, 12, 15, 15, 15, 25));
  // Each picture takes one second here, so the last one, 24, is stamped a second before the file's
  // end.
  EXPECT_EQ(*TimeStampOfPicture(start, end, 0, 25), "2007/12/15 15:15:00");
  EXPECT_EQ(*TimeStampOfPicture(start, end, 12, 25), "2007/12/15 15:15:12");
  EXPECT_EQ(*TimeStampOfPicture(start, end, 24, 25), "2007/12/15 15:15:24");
  const int64_t next_year = ToFileTime(Time(2008, 1, 1, 0, 0, 10));
  const int64_t old_year = ToFileTime(Time(2007, 12, 31, 23, 59, 50));
  // Half of the 20 seconds from 23:59:50 is exactly midnight, which carries into the new year.
  EXPECT_EQ(*TimeStampOfPicture(old_year, next_year, 1, 2), "2008/01/01 00:00:00");
  EXPECT_FALSE(TimeStampOfPicture(start, end, 0, 0));
}

TEST(PlayPacer, AsksForThePicturesWhoseTimeHasComeAndAFewAhead) {
  constexpr int64_t kSecond = 10000000;  // file time units
  struct Case {
    const char* name;
    uint32_t shown, pictures;
    int64_t duration;
    uint32_t elapsed_ms;
    // The limit is the picture due by now plus kLead, capped at the file's length. At 10 pictures
    // a second, 500 ms from picture 50 makes 55 due.
    uint32_t limit;
  } cases[] = {
      {"at the start", 0, 100, 10 * kSecond, 0, PlayPacer::kLead},
      {"after a second of a 10 fps file", 0, 100, 10 * kSecond, 1000, 10 + PlayPacer::kLead},
      {"resumed at 50", 50, 100, 10 * kSecond, 500, 55 + PlayPacer::kLead},
      {"never beyond the file", 0, 100, 10 * kSecond, 60000, 100},
      {"no pace: end not after start", 0, 100, 0, 0, 100},
      {"ticks that wrapped", 0, 100, 10 * kSecond, 1000, 10 + PlayPacer::kLead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // From 0xFFFFFF00, adding 1000 wraps the 32-bit tick to 744, so the pacer has to take elapsed
    // time as an unsigned difference.
    const uint32_t now = std::string(c.name) == "ticks that wrapped" ? 0xFFFFFF00u : 1000u;
    PlayPacer pacer;
    // The file starts at 5 seconds, not at 0, so the pace must come from end minus start. With a
    // duration of 0 the two are equal and the whole file may be requested.
    pacer.Start(c.shown, c.pictures, 5 * kSecond, 5 * kSecond + c.duration, now);
    EXPECT_EQ(pacer.RequestLimit(now + c.elapsed_ms), c.limit);
  }
}

}  // namespace
