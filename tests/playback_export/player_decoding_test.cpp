// The player over the stream decoder: field recordings shown with their lines doubled, the
// small size with its odd rows repaired, recordings whose pictures grow, and snapshots of what
// it shows.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <mutex>

#include "media/decode/stream_decoder.h"
#include "platform/files/device_path.h"
#include "platform/window/window.h"
#include "playback/jpeg_snapshot_sink.h"
#include "playback/player.h"
#include "playback/stream_picture_decoder.h"
#include "sim/camera/synthetic_camera.h"
#include "tests/playback_export/picture_check.h"
#include "tests/playback_export/recorded_pictures.h"

namespace {

constexpr size_t kBefore = tavix_test::kPayloadRoomBefore;
constexpr size_t kAfter = tavix_test::kPayloadRoomAfter;
using tavix_test::Recording;

// A payload in a buffer with room around it, as the receive buffer gives it.
struct Framed {
  std::vector<uint8_t> bytes;
  size_t length = 0;
  uint8_t* Payload() { return bytes.data() + kBefore; }
};
Framed Frame(const std::vector<uint8_t>& payload) {
  Framed f;
  f.bytes.assign(kBefore + payload.size() + kAfter, 0);
  std::memcpy(f.bytes.data() + kBefore, payload.data(), payload.size());
  f.length = payload.size();
  return f;
}

struct LayoutCase {
  int width;
  int height;
  int displayHeight;
  enum { kDoubled, kEvenOverOdd } repair;
};

TEST(PlayerDecoding, FieldAndSmallRecordingsAreRepairedInTheBitmap) {
  const LayoutCase cases[] = {
      {720, 240, 480, LayoutCase::kDoubled},
      {720, 288, 576, LayoutCase::kDoubled},
      {176, 144, 144, LayoutCase::kEvenOverOdd},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    playback::RpbPlayState play;
    playback::RpbPlayer player(play, nullptr, playback::StreamPictureDecoders(), nullptr);
    player.SetUp(static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height));
    ASSERT_TRUE(player.HasBitmap());
    ASSERT_EQ(player.Bitmap().height, c.displayHeight);

    media::StreamDecoder reference;
    ASSERT_EQ(reference.Begin(c.width, c.height), 0);
    platform::Bitmap decoded;
    decoded.Resize(c.width, c.height);
    const size_t stride = static_cast<size_t>(c.width) * 3;
    for (const std::vector<uint8_t>& payload : Recording(c.width, c.height, 3)) {
      Framed a = Frame(payload), b = Frame(payload);
      player.ShowPicture(a.Payload(), a.length);
      ASSERT_EQ(reference.Decode(b.Payload(), b.length, decoded), 0);
      const platform::Bitmap& shown = player.Bitmap();
      for (int row = 0; row < c.height; ++row) {
        if (c.repair == LayoutCase::kDoubled) {
          ASSERT_EQ(std::memcmp(shown.Row(2 * row), decoded.Row(row), stride), 0) << row;
          ASSERT_EQ(std::memcmp(shown.Row(2 * row + 1), decoded.Row(row), stride), 0) << row;
        } else {
          const int source = row - row % 2;  // every odd row is the even row before it
          ASSERT_EQ(std::memcmp(shown.Row(row), decoded.Row(source), stride), 0) << row;
        }
      }
    }
    EXPECT_EQ(play.shown.load(), 3u);
  }
}

TEST(PlayerDecoding, RejectedPayloadKeepsThePreviousPicture) {
  playback::RpbPlayState play;
  playback::RpbPlayer player(play, nullptr, playback::StreamPictureDecoders(), nullptr);
  player.SetUp(352, 288);
  Framed first = Frame(Recording(352, 288, 1)[0]);
  player.ShowPicture(first.Payload(), first.length);
  const std::vector<uint8_t> before = player.Bitmap().pixels;
  // A picture wider than the player ever sets up for is refused: nothing written, and the
  // set-up stays.
  constexpr int kTooWide = static_cast<int>(playback::RpbPlayer::kMaxSide) + 16;
  Framed larger = Frame(Recording(kTooWide, 288, 1)[0]);
  ASSERT_GT(larger.length, 0u);
  player.ShowPicture(larger.Payload(), larger.length);
  EXPECT_EQ(player.Bitmap().pixels, before);
  EXPECT_EQ(player.SetUpWidth(), 352u);
  EXPECT_EQ(play.shown.load(), 2u);
  // A later key picture that fits is shown.
  Framed other = Frame(Recording(352, 288, 1, 2)[0]);
  player.ShowPicture(other.Payload(), other.length);
  EXPECT_NE(player.Bitmap().pixels, before);
}

// A recording whose pictures grow from 176 x 144 to 352 x 288: the player sets up for the
// larger size from the picture that announced it and keeps showing every picture.
TEST(PlayerDecoding, LargerPicturesSetThePlayerUpAgainAndAreShown) {
  playback::RpbPlayState play;
  playback::RpbPlayer player(play, nullptr, playback::StreamPictureDecoders(), nullptr);
  player.SetUp(176, 144);
  for (const std::vector<uint8_t>& payload : Recording(176, 144, 2)) {
    Framed f = Frame(payload);
    player.ShowPicture(f.Payload(), f.length);
  }
  media::StreamDecoder reference;
  ASSERT_EQ(reference.Begin(352, 288), 0);
  platform::Bitmap expected;
  expected.Resize(352, 288);
  int index = 0;
  for (const std::vector<uint8_t>& payload : Recording(352, 288, 3)) {
    SCOPED_TRACE("352 x 288 picture " + std::to_string(index++));
    Framed a = Frame(payload), b = Frame(payload);
    player.ShowPicture(a.Payload(), a.length);
    ASSERT_EQ(
        reference.Decode(b.Payload(), b.length, expected.pixels.data(), expected.pixels.size()), 0);
    ASSERT_EQ(player.SetUpWidth(), 352u);
    ASSERT_EQ(player.SetUpHeight(), 288u);
    ASSERT_EQ(player.Bitmap().width, 352);
    ASSERT_EQ(player.Bitmap().height, 288);
    EXPECT_EQ(player.Bitmap().pixels, expected.pixels);
  }
  EXPECT_EQ(play.shown.load(), 5u);
}

TEST(PlayerDecoding, SnapshotSavesTheShownPictureInTheSnapShotFolder) {
  const std::string root = testing::TempDir() + "/playback_snapshot_root";
  std::filesystem::remove_all(root);
  platform::SetDeviceRoot(root);
  playback::JpegSnapshotSink snapshots([] { return media::UtcTime{2007, 1, 31, 23, 59, 59, 42}; });
  playback::RpbPlayState play;
  playback::RpbPlayer player(play, nullptr, playback::StreamPictureDecoders(), &snapshots);
  player.SetUp(720, 288);
  const std::vector<std::vector<uint8_t>> pictures = Recording(720, 288, 2);
  Framed first = Frame(pictures[0]);
  player.ShowPicture(first.Payload(), first.length);
  EXPECT_FALSE(snapshots.LastResult().saved);  // nothing was asked for
  play.snapshotRequested.store(1);
  Framed second = Frame(pictures[1]);
  player.ShowPicture(second.Payload(), second.length);
  EXPECT_EQ(play.snapshotRequested.load(), 0u);
  const media::SnapshotResult result = snapshots.LastResult();
  EXPECT_TRUE(result.saved);
  EXPECT_EQ(result.file_name, "\\SnapShot\\20070131235959042.jpg");
  // The whole doubled picture, upright.
  tavix_test::DecodedJpeg jpeg;
  ASSERT_TRUE(tavix_test::DecodeJpegFile(root + "/SnapShot/20070131235959042.jpg", &jpeg));
  EXPECT_LT(tavix_test::NumberBoxDifference(jpeg, 720, 288, 2, 0, false), 20.0);
  platform::SetDeviceRoot("");
}

// A view that draws what the player gives it into a window image, as the playback dialog does,
// on a display that scales pictures or not; with `takesPlanes` it asks for the planes.
class DrawingView final : public playback::PlayerView {
 public:
  DrawingView(bool scaledByDisplay, bool takesPlanes) : m_takesPlanes(takesPlanes) {
    m_image.Resize({400, 320});
    m_image.scaledByDisplay = scaledByDisplay;
  }
  void ClientSize(int* width, int* height) const override {
    *width = m_image.width;
    *height = m_image.height;
  }
  void Present(const platform::Bitmap& picture, const playback::Rect& d) override {
    ++bitmaps;
    Lock().PlacePicture(picture, d.x, d.y, d.width, d.height);
  }
  bool TakesPlanes() const override { return m_takesPlanes; }
  void PresentPlanes(const media::PlanarPicture& planes, const playback::Rect& d) override {
    ++planesShown;
    Lock().PlacePlanes(planes, d.x, d.y, d.width, d.height);
  }
  std::vector<uint8_t> Pixels() { return Lock().Image().pixels; }
  int bitmaps = 0;
  int planesShown = 0;

 private:
  platform::ScreenLock Lock() {
    return platform::ScreenLock(m_image, std::unique_lock(m_mutex), nullptr);
  }
  platform::ScreenImage m_image;
  std::recursive_mutex m_mutex;
  const bool m_takesPlanes;
};

struct KeptSnapshots final : playback::SnapshotSink {
  std::vector<platform::Bitmap> saved;
  void SavePicture(const platform::Bitmap& picture) override { saved.push_back(picture); }
};

// A view that takes planes is given them, repaired as the bitmap is, and shows exactly what a
// view given the bitmap shows; a snapshot still saves the bitmap of the picture shown.
TEST(PlayerDecoding, AViewThatTakesPlanesShowsWhatTheBitmapShows) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the decoder's arithmetic is known on x86-64 only";
#endif
  // Lines doubled, odd rows repaired, shown as decoded.
  const struct { int width, height; } cases[] = {{720, 288}, {176, 144}, {352, 288}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    playback::RpbPlayState givenPlay, planesPlay;
    DrawingView givenView(false, false), planesView(true, true);
    KeptSnapshots givenShots, planesShots;
    playback::RpbPlayer given(givenPlay, &givenView, playback::StreamPictureDecoders(),
                              &givenShots);
    playback::RpbPlayer planes(planesPlay, &planesView, playback::StreamPictureDecoders(),
                               &planesShots);
    for (playback::RpbPlayer* p : {&given, &planes})
      p->SetUp(static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height));
    const std::vector<std::vector<uint8_t>> pictures = Recording(c.width, c.height, 6);
    for (size_t i = 0; i < pictures.size(); ++i) {
      SCOPED_TRACE(i);
      if (i == 3) {
        givenPlay.snapshotRequested = 1;
        planesPlay.snapshotRequested = 1;
      }
      Framed a = Frame(pictures[i]), b = Frame(pictures[i]);
      given.ShowPicture(a.Payload(), a.length);
      planes.ShowPicture(b.Payload(), b.length);
      ASSERT_EQ(planesView.Pixels(), givenView.Pixels());
    }
    EXPECT_EQ(givenView.planesShown, 0);
    // The first picture after the set-up and the one the snapshot took come as bitmaps.
    EXPECT_EQ(planesView.planesShown, 4);
    EXPECT_EQ(planesView.bitmaps, 2);
    ASSERT_EQ(givenShots.saved.size(), 1u);
    ASSERT_EQ(planesShots.saved.size(), 1u);
    EXPECT_EQ(planesShots.saved[0].pixels, givenShots.saved[0].pixels);
  }
}

// A recording that sets a mask with odd edges, which planes hold only to the grain of their
// chroma: the view gets bitmaps, masked exactly.
TEST(PlayerDecoding, AMaskedRecordingGoesToTheViewAsBitmaps) {
  sim::SyntheticCameraOptions options;
  options.maskBlock = true;
  options.masks = {{101, 51, 201, 151}};
  options.clock = [] { return std::time_t{1199000000}; };
  auto camera = sim::MakeSyntheticCamera(options);
  camera->StartStream(0, 352, 288);
  playback::RpbPlayState givenPlay, planesPlay;
  DrawingView givenView(false, false), planesView(true, true);
  playback::RpbPlayer given(givenPlay, &givenView, playback::StreamPictureDecoders(), nullptr);
  playback::RpbPlayer planes(planesPlay, &planesView, playback::StreamPictureDecoders(), nullptr);
  for (playback::RpbPlayer* p : {&given, &planes}) p->SetUp(352, 288);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::vector<uint8_t> payload = camera->NextFrame(0, 352, 288);
    Framed a = Frame(payload), b = Frame(payload);
    given.ShowPicture(a.Payload(), a.length);
    planes.ShowPicture(b.Payload(), b.length);
    ASSERT_EQ(planesView.Pixels(), givenView.Pixels());
  }
  EXPECT_EQ(planesView.planesShown, 0);
  EXPECT_EQ(planesView.bitmaps, 4);
}

}  // namespace
