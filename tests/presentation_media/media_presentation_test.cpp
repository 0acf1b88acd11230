// Tagged media pictures through the presentation: formats, line doubling, the white picture on
// a format change, skipped kinds, empty pictures, painting and snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "live/session_messages.h"
#include "live/session_threads.h"
#include "liveview/presentation/presenter.h"
#include "media/decode/stream_decoder.h"
#include "platform/files/device_path.h"
#include "platform/window/headless_window.h"
#include "sim/camera/synthetic_camera.h"
#include "tests/decode/clip_support.h"
#include "tests/playback_export/picture_check.h"
#include "tests/presentation_media/picture_input.h"

namespace {

struct Fixture {
  platform::HeadlessWindow window{platform::Size{480, 640}};
  live::LiveSession session;
  std::vector<uint32_t> posted;
  std::unique_ptr<liveview::Presenter> presenter;
  std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera();

  explicit Fixture(liveview::PresenterSettings settings = {}) {
    live::StartSession(session);
    presenter = std::make_unique<liveview::Presenter>(session, window, std::move(settings));
    window.SetMessageHandler([this](uint32_t m, uintptr_t, intptr_t) { posted.push_back(m); });
  }

  // Sends one coded picture of `format` as the media reader would.
  void Picture(uint8_t format, int width, int height, uint8_t kind = 0, bool empty = false) {
    Send(format, empty ? std::vector<uint8_t>() : camera->NextFrame(0, width, height), kind);
  }

  // Sends `coded` under a header of `format`, with room around it as the media input buffer
  // has.
  void Send(uint8_t format, const std::vector<uint8_t>& coded, uint8_t kind = 0) {
    presentation_test::PresentAsMedia(*presenter, format, coded, kind);
    window.ProcessPending();
  }
};

bool RowsEqual(const platform::Bitmap& b, int a, int c) {
  return std::memcmp(b.Row(a), b.Row(c), static_cast<size_t>(b.width) * 3) == 0;
}

TEST(MediaPresentation, Format21IsLineDoubledAndFormat23IsNot) {
  Fixture f;
  f.Picture(21, 176, 144);
  platform::Bitmap small = f.presenter->PictureCopy();
  ASSERT_EQ(small.width, 176);
  ASSERT_EQ(small.height, 144);
  for (int k = 0; k < 72; ++k) EXPECT_TRUE(RowsEqual(small, 2 * k, 2 * k + 1)) << k;

  f.Picture(23, 352, 240);
  platform::Bitmap large = f.presenter->PictureCopy();
  ASSERT_EQ(large.width, 352);
  int differing = 0;
  for (int k = 0; k < 120; ++k) differing += !RowsEqual(large, 2 * k, 2 * k + 1);
  EXPECT_GT(differing, 10) << "no line doubling for 352-wide formats";
}

TEST(MediaPresentation, AFormatChangePaintsTheOldPictureWhiteFirst) {
  Fixture f;
  f.Picture(24, 352, 288);
  const uint32_t shownBefore = f.presenter->PicturesShown();
  // The change to 176x144 paints once with the old picture turned white, then the new one.
  f.Picture(21, 176, 144);
  EXPECT_EQ(f.presenter->PicturesShown(), shownBefore + 2);
  EXPECT_EQ(f.presenter->PictureCopy().width, 176);
}

TEST(MediaPresentation, SkippedKindsEmptyPicturesAndUnknownFormats) {
  Fixture f;
  f.Picture(21, 176, 144, 2);
  EXPECT_EQ(f.presenter->PicturesShown(), 0u);
  EXPECT_TRUE(f.posted.empty()) << "kind 2 is skipped without a message";
  f.Picture(21, 176, 144, 0, true);
  EXPECT_EQ(f.posted, (std::vector<uint32_t>{live::kMsgEmptyPicture}));
  f.posted.clear();
  f.Picture(25, 176, 144);
  EXPECT_EQ(f.posted, (std::vector<uint32_t>{live::kMsgUnknownFormat}));
}

TEST(MediaPresentation, PaintPlacesThePictureAndTheCells) {
  Fixture f;
  liveview::ViewFacts facts;
  facts.boxHeight = 40;
  facts.selection = 4;  // "4 Channel" with four cameras
  facts.cameraCount = 4;
  facts.splitCells = 4;
  f.presenter->SetViewFacts(facts);
  f.Picture(21, 176, 144);
  // Fitted into the 480 x 600 above the bottom row: 480 * 144 / 176 = 392.7, centred.
  EXPECT_EQ(f.presenter->LastPlacement(), (liveview::Placement{0, 104, 480, 392}));
  EXPECT_EQ(f.presenter->LastClientCells().grid2[3], (platform::Rect{240, 300, 480, 496}));
  // The split view's highlight: a red frame round the last cell with no sub-picture chosen,
  // drawn on the window over the fitted picture, two pixels wide at this size.
  {
    // Released before the buffers are taken below: the live view's lock order takes the
    // buffers first.
    platform::ScreenLock screen = f.window.LockScreen();
    const platform::ScreenImage& image = screen.Image();
    const auto red = [&](int x, int y) {
      const uint8_t* p = image.Row(y) + x * 3;
      return p[2] == 255 && p[1] == 0 && p[0] == 0;
    };
    EXPECT_TRUE(red(240, 300)) << "the cell's top-left corner";
    EXPECT_TRUE(red(241, 301));
    EXPECT_TRUE(red(479, 495)) << "its bottom-right corner";
    EXPECT_FALSE(red(242, 302)) << "inside the frame the picture shows";
    EXPECT_FALSE(red(239, 300)) << "the cell to its left has no frame";
  }
  // The picture itself stays as decoded: no frame of the recorder's size inside it.
  platform::Bitmap picture = f.presenter->PictureCopy();
  const uint8_t* topLeftOfCell3 = picture.Row(143 - 72) + 88 * 3;  // shown row 72, column 88
  EXPECT_FALSE(topLeftOfCell3[2] == 255 && topLeftOfCell3[1] == 0 && topLeftOfCell3[0] == 0);
}

// The smallest rectangle of the window holding every pixel that is not black.
platform::Rect LitBox(platform::HeadlessWindow& window) {
  platform::ScreenLock screen = window.LockScreen();
  const platform::ScreenImage& image = screen.Image();
  platform::Rect box{image.width, image.height, 0, 0};
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.Row(y) + x * 3;
      if (p[0] || p[1] || p[2])
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
    }
  return box.IsEmpty() ? platform::Rect{} : box;
}

struct OverlayCase {
  const char* name;
  int width, height;  // the picture as the recorder sends it
  int selection, splitCells;
  int subPicture;
  platform::Rect expected;  // where the overlay lies on the window
  bool upright;             // a line of text, wider than high
};

// Over a black picture only the overlays light pixels. They lie on the window at its own
// resolution: the name upright at the top-left of the fitted picture, below the bars, also when
// the picture is turned; the highlight round the cell that shows the channel.
TEST(MediaPresentation, OverlaysAreDrawnOnTheWindowOverTheFittedPicture) {
  const OverlayCase cases[] = {
      {"name over a camera", 176, 144, 0, 0, -1, {}, true},
      {"name over a turned camera", 144, 176, 0, 0, -1, {}, true},
      // Channel 0 of a turned 2x2 view is shown at position 1, the top-right cell.
      {"highlight of a turned split view", 176, 144, 4, 4, 0, {240, 104, 480, 300}, false},
  };
  for (const OverlayCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.session.rotated = 1;
    f.session.selectedSubPicture = c.subPicture;
    liveview::ViewFacts facts;
    facts.boxHeight = 40;
    facts.barHeight = 0;
    facts.selection = c.selection;
    facts.cameraCount = 4;
    facts.splitCells = c.splitCells;
    facts.cameraName = "Camera 1";
    f.presenter->SetViewFacts(facts);
    ASSERT_EQ(f.presenter->SetupPicture(c.width, c.height), 0);  // a black picture
    f.presenter->PaintPicture();
    const liveview::Placement place = f.presenter->LastPlacement();
    const platform::Rect lit = LitBox(f.window);
    ASSERT_FALSE(lit.IsEmpty());
    if (!c.expected.IsEmpty()) {
      EXPECT_EQ(lit, c.expected);
    }
    EXPECT_GE(lit.left, place.x);
    EXPECT_GE(lit.top, place.y);
    EXPECT_LE(lit.right, place.x + place.w);
    EXPECT_LE(lit.bottom, place.y + place.h);
    if (!c.upright) continue;
    EXPECT_GT(lit.Width(), 3 * lit.Height()) << "upright";
    EXPECT_LT(lit.top, place.y + 10) << "at the picture's top";
    // At the window's resolution: taller than the 12 pixels the recorder's size would give.
    EXPECT_GE(lit.Height(), 14);
  }
}

TEST(MediaPresentation, SnapshotIsTheNextDecodedPictureAndItsNoticeIsShownOnce) {
  const std::string root =
      std::filesystem::temp_directory_path() / ("tavix-present-" + std::to_string(::getpid()));
  platform::SetDeviceRoot(root);
  liveview::PresenterSettings settings;
  settings.snapshotPath = "Shots\\Live";
  settings.clock = [] { return media::UtcTime{2007, 1, 31, 23, 59, 59, 42}; };
  Fixture f(settings);
  f.presenter->Snapshot().Request();
  f.presenter->Snapshot().Request();
  f.Picture(21, 176, 144);
  EXPECT_FALSE(f.presenter->Snapshot().Requested());
  EXPECT_TRUE(std::filesystem::exists(root + "/Shots/Live/20070131235959042.jpg"));
  EXPECT_EQ(std::filesystem::directory_iterator(root + "/Shots/Live") !=
                std::filesystem::directory_iterator(),
            true);
  EXPECT_FALSE(f.presenter->Snapshot().NoticePending()) << "the paint drew the notice";
  std::filesystem::remove_all(root);
}

// The brightness of each pixel of a blue-green-red picture. The file's colour is taken once
// per 2 x 2 pixels, so brightness is what it keeps of every pixel.
std::vector<uint8_t> Luma(const std::vector<uint8_t>& bgr) {
  std::vector<uint8_t> y(bgr.size() / 3);
  for (size_t i = 0; i < y.size(); ++i) {
    const uint8_t* p = bgr.data() + i * 3;
    y[i] = static_cast<uint8_t>((114 * p[0] + 587 * p[1] + 299 * p[2] + 500) / 1000);
  }
  return y;
}

// The snapshot is the picture as it is shown, its odd rows repeating the even rows below
// them, not the picture as it was decoded.
TEST(MediaPresentation, SnapshotOfALineDoubledPictureIsThePictureShown) {
  const std::string root = std::filesystem::temp_directory_path() /
                           ("tavix-doubled-snapshot-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  platform::SetDeviceRoot(root);
  liveview::PresenterSettings settings;
  settings.snapshotPath = "Shots";
  settings.clock = [] { return media::UtcTime{2007, 1, 31, 23, 59, 59, 42}; };
  Fixture f(settings);
  media::StreamDecoder reference;  // the pictures as decoded, without the doubling
  ASSERT_EQ(reference.Begin(176, 144), 0);
  media::DecodedPicture decoded;
  decoded.Resize(176, 144);
  for (int i = 0; i < 2; ++i) {
    const std::vector<uint8_t> coded = f.camera->NextFrame(0, 176, 144);
    std::vector<uint8_t> copy = coded;
    ASSERT_EQ(reference.Decode(copy.data(), copy.size(), decoded), 0);
    if (i == 1) f.presenter->Snapshot().Request();
    f.Send(21, coded);
  }
  ASSERT_FALSE(f.presenter->Snapshot().Requested());
  const platform::Bitmap shown = f.presenter->PictureCopy();
  ASSERT_EQ(shown.width, 176);
  ASSERT_EQ(shown.height, 144);

  std::ifstream in(root + "/Shots/20070131235959042.jpg", std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  tavix_test::DecodedJpeg jpeg;
  ASSERT_TRUE(tavix_test::DecodeJpegBytes(file, &jpeg));
  EXPECT_EQ(jpeg.width, 176);
  EXPECT_EQ(jpeg.height, 144);
  ASSERT_EQ(jpeg.pixels.size(), shown.pixels.size());
  // The file holds the picture top row first; the bitmap bottom row first.
  const tavix_test::Bytes shownTopDown = tavix_test::FlipRows(shown.pixels.data(), 176, 144);
  const tavix_test::Bytes decodedTopDown = tavix_test::FlipRows(decoded.pixels.data(), 176, 144);
  const std::vector<uint8_t> saved = Luma(jpeg.pixels);
  const std::vector<uint8_t> asShown = Luma(shownTopDown);
  const std::vector<uint8_t> asDecoded = Luma(decodedTopDown);
  const double toShown = tavix_test::Psnr(saved.data(), asShown.data(), saved.size());
  const double toDecoded = tavix_test::Psnr(saved.data(), asDecoded.data(), saved.size());
  EXPECT_GE(toShown, 40.0) << "to the picture before the doubling: " << toDecoded << " dB";
  EXPECT_LT(toDecoded, toShown - 10.0);
  std::filesystem::remove_all(root);
  platform::SetDeviceRoot("");
}

}  // namespace
