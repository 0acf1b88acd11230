// The player without a real decoder: set-up sizes, line repairs, destination rectangles, time
// stamps and the counting of pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "playback/line_repair.h"
#include "playback/player.h"
#include "playback/render_layout.h"
#include "playback/system_time.h"

namespace {

using namespace playback;

// Fills row y of a bitmap with bytes that name the row.
void FillRows(platform::Bitmap& b, int rows) {
  // Row y holds y * 7 plus 0, 1, 2 in turn, modulo 256: row 2 is 14, 15, 16, 14 and so on.
  // Neighbouring rows therefore never look alike; the pattern repeats only after 256 rows.
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < b.Stride(); ++x) b.Row(y)[x] = static_cast<uint8_t>(y * 7 + x % 3);
  }
}

// Compares the whole stride of row y with what FillRows or RowDecoder writes for row `source`, so
// a row copied only in part is caught too.
bool RowIs(const platform::Bitmap& b, int y, int source) {
  for (int x = 0; x < b.Stride(); ++x) {
    if (b.Row(y)[x] != static_cast<uint8_t>(source * 7 + x % 3)) return false;
  }
  return true;
}

// Both measures decide: 240 is doubled at width 720 but not at 352, and a 720 wide picture that
// already has 576 rows stays as it is.
TEST(LineRepair, DisplayHeightDoublesTheFieldSizesOnly) {
  EXPECT_EQ(DisplayHeight(720, 240), 480);
  EXPECT_EQ(DisplayHeight(720, 288), 576);
  EXPECT_EQ(DisplayHeight(720, 576), 576);
  EXPECT_EQ(DisplayHeight(352, 240), 240);
  EXPECT_EQ(DisplayHeight(176, 144), 144);
}

TEST(LineRepair, A720By240PictureFillsAll480RowsWithEveryRowTwice) {
  for (int height : {240, 288}) {
    platform::Bitmap b;
    b.Resize(720, DisplayHeight(720, height));
    // Only the upper half is filled, as after decoding a single field. The repair works in place,
    // so the order of its copies matters: row 0 goes to rows 0 and 1, and row 1 must be read
    // before it is overwritten.
    FillRows(b, height);
    RepairLines(b, 720, height);
    for (int r = 0; r < height; ++r) {
      ASSERT_TRUE(RowIs(b, 2 * r, r)) << height << " row " << 2 * r;
      ASSERT_TRUE(RowIs(b, 2 * r + 1, r)) << height << " row " << 2 * r + 1;
    }
  }
}

TEST(LineRepair, A176By144PictureHasEveryOddRowACopyOfTheRowBefore) {
  for (int height : {144, 112}) {
    platform::Bitmap b;
    b.Resize(176, height);
    FillRows(b, height);
    RepairLines(b, 176, height);
    // y - y % 2 is the even row at or before y: rows 4 and 5 must both hold row 4.
    for (int y = 0; y < height; ++y) ASSERT_TRUE(RowIs(b, y, y - y % 2)) << height << " " << y;
  }
}

TEST(LineRepair, OtherSizesAndBitmapsTooSmallAreLeftAlone) {
  platform::Bitmap b;
  b.Resize(352, 288);
  FillRows(b, 288);
  RepairLines(b, 352, 288);
  for (int y = 0; y < 288; ++y) ASSERT_TRUE(RowIs(b, y, y));
  platform::Bitmap small;
  small.Resize(720, 300);  // not room for 2 x 240 rows
  FillRows(small, 300);
  RepairLines(small, 720, 240);
  for (int y = 0; y < 300; ++y) ASSERT_TRUE(RowIs(small, y, y));
  // A bitmap never resized has no rows to touch; these two calls pass by returning without a
  // crash.
  platform::Bitmap empty;
  RepairLines(empty, 720, 240);
  RepairLines(empty, 176, 144);
}

// The bound side fills the area, the other is scaled and cut to a whole number, and the rest is
// halved as margin. For 352 x 288 in 240 x 268 the height is 240 * 288 / 352 = 196 and the top
// margin (268 - 196) / 2 = 36. In an area 1 wide the height comes to 0, so there is no rectangle.
TEST(RenderLayout, EveryPictureIsFittedIntoTheAreaWithItsAspect) {
  struct Case {
    const char* name;
    int setup, w, h, wc, hc;
    std::optional<Rect> expected;
  } cases[] = {
      {"352 x 288 in a tall area: width-bound", 352, 352, 288, 240, 268, Rect{0, 36, 240, 196}},
      {"352 x 288 in a wide area: height-bound", 352, 352, 288, 1000, 576, Rect{148, 0, 704, 576}},
      {"720 x 480 (doubled 240) in 1000 x 700", 720, 720, 480, 1000, 700, Rect{0, 17, 1000, 666}},
      {"320 x 240, wide area", 320, 320, 240, 400, 200, Rect{67, 0, 266, 200}},
      {"320 x 240, exact fit", 320, 320, 240, 640, 480, Rect{0, 0, 640, 480}},
      {"176 x 144 scaled up, not drawn 1:1", 176, 176, 144, 704, 700, Rect{0, 62, 704, 576}},
      {"176 x 144 in an area smaller than it", 176, 176, 144, 88, 100, Rect{0, 14, 88, 72}},
      {"other set-up width", 240, 240, 180, 240, 268, std::nullopt},
      {"area too small for a pixel", 352, 352, 288, 1, 268, std::nullopt},
      {"no area", 320, 320, 240, 0, 0, std::nullopt},
      {"empty bitmap", 352, 0, 0, 240, 268, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DestinationRect(c.setup, c.w, c.h, c.wc, c.hc), c.expected) << c.name;
  }
}

// Writes a picture of the set-up size whose rows name themselves; rejects payloads that
// start with 'X'.
class RowDecoder : public PictureDecoder {
 public:
  // Width 999 stands for a size the decoder refuses; the unusable-sizes test relies on it.
  bool Begin(int width, int height) override {
    m_width = width;
    m_height = height;
    return width != 999;
  }
  // A rejected payload returns before any pixel is written, which lets a test compare the bitmap
  // before and after. Begin must have been given a width above 0, as the capacity is divided by
  // the stride.
  bool Decode(uint8_t* payload, size_t length, uint8_t* pixels, size_t capacity) override {
    if (length > 0 && payload[0] == 'X') return false;
    const size_t stride = static_cast<size_t>(m_width) * 3;
    // Never writes past the buffer, even if it holds fewer rows than the set-up height.
    const size_t rows = std::min(static_cast<size_t>(m_height), capacity / stride);
    for (size_t y = 0; y < rows; ++y) {
      for (size_t x = 0; x < stride; ++x)
        pixels[y * stride + x] = static_cast<uint8_t>(y * 7 + x % 3);
    }
    return true;
  }

 private:
  int m_width = 0, m_height = 0;
};

// Reports a fixed client area of 240 x 268, from which the destinations expected below are worked
// out. Each call is recorded in order, except that `size` keeps only the last picture's.
class RecordingView : public PlayerView {
 public:
  void ClientSize(int* w, int* h) const override {
    *w = 240;
    *h = 268;
  }
  void Present(const platform::Bitmap& picture, const Rect& destination) override {
    presented.push_back(destination);
    size = {picture.width, picture.height};
  }
  void TimeStampReady(const std::string& text) override { stamps.push_back(text); }
  void PictureShown(uint32_t shown) override { positions.push_back(shown); }
  std::vector<Rect> presented;
  std::pair<int, int> size;
  std::vector<std::string> stamps;
  std::vector<uint32_t> positions;
};

class Snapshots : public SnapshotSink {
 public:
  void SavePicture(const platform::Bitmap& picture) override {
    saved.push_back({picture.width, picture.height});
  }
  std::vector<std::pair<int, int>> saved;
};

// Only the second varies, so times differ by whole seconds within one minute.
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

struct PlayerFixture : ::testing::Test {
  PlayerFixture()
      : player(
            play, &view, [] { return std::make_unique<RowDecoder>(); }, &snapshots) {
    // 25 pictures over 25 seconds make each picture worth one second, which keeps the expected
    // time stamps easy to read.
    play.pictures = 25;
    play.SetTimes(ToFileTime(At(0)), ToFileTime(At(25)));
  }
  // The payload is copied because ShowPicture takes writable bytes. The tests check the results
  // right after the call, so the player has to finish its work before returning.
  void Show(const char* payload = "picture") {
    std::vector<uint8_t> bytes(payload, payload + std::strlen(payload));
    player.ShowPicture(bytes.data(), bytes.size());
  }
  RpbPlayState play;
  RecordingView view;
  Snapshots snapshots;
  // Declared last, so that the play state, view and snapshot sink it was given are destroyed after
  // it.
  RpbPlayer player;
};

TEST_F(PlayerFixture, StartsSetUpFor320By240) {
  EXPECT_EQ(player.SetUpWidth(), 320u);
  EXPECT_EQ(player.SetUpHeight(), 240u);
  EXPECT_EQ(player.Bitmap().width, 320);
  EXPECT_EQ(player.Bitmap().height, 240);
}

TEST_F(PlayerFixture, A720By240RecordingIsShownAs720By480WithEveryDecodedRowTwice) {
  player.SetUp(720, 240);
  EXPECT_EQ(player.Bitmap().height, 480);
  Show();
  for (int r = 0; r < 240; ++r) {
    ASSERT_TRUE(RowIs(player.Bitmap(), 2 * r, r));
    ASSERT_TRUE(RowIs(player.Bitmap(), 2 * r + 1, r));
  }
  EXPECT_EQ(view.size, std::make_pair(720, 480));
  ASSERT_EQ(view.presented.size(), 1u);
  // Fitted by the doubled height: 240 * 480 / 720 = 160, with (268 - 160) / 2 = 54 above. The
  // undoubled 240 rows would give a height of only 80.
  EXPECT_EQ(view.presented[0], (Rect{0, 54, 240, 160}));
}

TEST_F(PlayerFixture, A176By144RecordingIsFittedAndCentredWithOddRowsRepeated) {
  player.SetUp(176, 144);
  Show();
  for (int y = 0; y < 144; ++y) ASSERT_TRUE(RowIs(player.Bitmap(), y, y - y % 2));
  ASSERT_EQ(view.presented.size(), 1u);
  EXPECT_EQ(view.presented[0], (Rect{0, 36, 240, 196}));
}

TEST_F(PlayerFixture, ARejectedPayloadKeepsThePreviousPictureAsItWas) {
  player.SetUp(720, 288);
  Show();
  // A copy, not a reference: the comparison below needs the pixels as they were before the second
  // call.
  const std::vector<uint8_t> before = player.Bitmap().pixels;
  Show("XXXX");  // rejected: doubling the doubled picture again would stretch it
  EXPECT_EQ(player.Bitmap().pixels, before);
  EXPECT_EQ(view.presented.size(), 2u);  // still drawn
  EXPECT_EQ(view.stamps.size(), 2u);     // and time-stamped
  EXPECT_EQ(play.shown.load(), 2u);      // and counted
}

TEST_F(PlayerFixture, EachPictureIsTimeStampedAtItsShareOfTheFileAndCounted) {
  player.SetUp(352, 288);
  for (int i = 0; i < 3; ++i) Show();
  // The stamp goes by the pictures shown before this one: the first gets the start time, the third
  // 2 / 25 of 25 seconds, so 15:15:02. The position reported to the view already includes the
  // picture.
  EXPECT_EQ(view.stamps, (std::vector<std::string>{"2007/12/15 15:15:00", "2007/12/15 15:15:01",
                                                   "2007/12/15 15:15:02"}));
  EXPECT_EQ(player.TimeStampText(), "2007/12/15 15:15:02");
  EXPECT_EQ(view.positions, (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(PlayerFixture, AnEmptyFileShowsNoTimeStampAndDoesNotCrash) {
  // With no pictures there is no share of the file to work out a time from; drawing and counting
  // go on regardless.
  play.pictures = 0;
  player.SetUp(352, 288);
  Show();
  EXPECT_TRUE(view.stamps.empty());
  EXPECT_EQ(player.TimeStampText(), "");
  EXPECT_EQ(view.presented.size(), 1u);
  EXPECT_EQ(play.shown.load(), 1u);
}

TEST_F(PlayerFixture, UnusableSizesLeaveNoBitmapButPicturesAreStillCounted) {
  // The same player goes through all the sizes, so a failed set-up must also drop the bitmap it
  // had, at first the 320 x 240 one. The usable size at the end shows that a failure is not
  // lasting.
  for (auto [w, h] : {std::pair<uint32_t, uint32_t>{0, 240},
                      {100000, 100000},
                      {720, 0},
                      {999, 240} /* the decoder cannot begin */}) {
    player.SetUp(w, h);
    EXPECT_FALSE(player.HasBitmap()) << w << " x " << h;
    Show();
  }
  EXPECT_TRUE(view.presented.empty());
  EXPECT_EQ(play.shown.load(), 4u);
  player.SetUp(352, 288);
  EXPECT_TRUE(player.HasBitmap());
}

TEST_F(PlayerFixture, ARequestedSnapshotIsSavedOnceFromTheNextPicture) {
  player.SetUp(720, 240);
  Show();
  EXPECT_TRUE(snapshots.saved.empty());
  // The request is a flag that the next picture takes and clears, so the third picture saves
  // nothing. The saved size is that of the doubled bitmap.
  play.snapshotRequested = 1;
  Show();
  Show();
  ASSERT_EQ(snapshots.saved.size(), 1u);
  EXPECT_EQ(snapshots.saved[0], std::make_pair(720, 480));
  EXPECT_EQ(play.snapshotRequested.load(), 0u);
}

TEST(Player, WithoutADecoderPicturesAreCountedAndStamped) {
  RpbPlayState play;
  play.pictures = 10;
  RecordingView view;
  // Neither a decoder factory nor a snapshot sink is given; the count still has to advance, since
  // playback is paced by the pictures shown.
  RpbPlayer player(play, &view, nullptr, nullptr);
  player.SetUp(352, 288);
  uint8_t payload[4] = {1, 2, 3, 4};
  player.ShowPicture(payload, sizeof payload);
  EXPECT_EQ(play.shown.load(), 1u);
  EXPECT_EQ(view.stamps.size(), 1u);
}

}  // namespace
