// A window whose display scales pictures gets the decoder's planes instead of its
// blue-green-red picture, and shows exactly what a window given the picture shows: on both
// roads, with the rows repeated where the format doubles them, with the overlays over it, and
// while a snapshot, which needs the picture itself, takes one.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "live/session_threads.h"
#include "liveview/presentation/presenter.h"
#include "platform/files/device_path.h"
#include "platform/window/headless_window.h"
#include "sim/camera/synthetic_camera.h"
#include "tests/decode/clip_support.h"
#include "tests/presentation_media/picture_input.h"

namespace {

using Bytes = std::vector<uint8_t>;

using presentation_test::Road;

// A presentation whose window keeps placed pictures as a window does whose display takes the
// pictures it is given and scales them, or not; a camera's name is drawn over them.
struct Presentation : presentation_test::Presentation {
  platform::ScreenImage* image = nullptr;  // the window's, for looking at what was placed

  Presentation(Road r, uint8_t media_format, int width, int height, bool scaledByDisplay,
               liveview::PresenterSettings settings = {})
      : presentation_test::Presentation(r, media_format, width, height, {500, 420},
                                        std::move(settings)) {
    image = &window.LockScreen().Image();
    image->scaledByDisplay = scaledByDisplay;
    liveview::ViewFacts facts;
    facts.selection = 0;
    facts.cameraCount = 4;
    facts.cameraName = "Gate";
    facts.boxHeight = 30;
    presenter->SetViewFacts(facts);
  }

  // Whether the last picture went to the window as planes.
  bool PlanesPlaced() {
    platform::ScreenLock lock = window.LockScreen();
    return image->placed.present && image->placed.planar;
  }

  std::vector<uint8_t> Pixels() { return window.LockScreen().Image().pixels; }
};

// The camera's first `count` pictures, coded once so that both presentations get the same
// bytes, with a clock that stands still.
std::vector<Bytes> Pictures(int width, int height, int count,
                            sim::SyntheticCameraOptions options = {}) {
  options.clock = [] { return std::time_t{1199000000}; };
  std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera(std::move(options));
  camera->StartStream(0, width, height);
  std::vector<Bytes> pictures;
  for (int i = 0; i < count; ++i) pictures.push_back(camera->NextFrame(0, width, height));
  return pictures;
}

// The pixels made from the planes are the decoder's own on x86-64 only (see planar_pixels.h).
#if defined(__x86_64__)
#define SKIP_OFF_X86_64()
#else
#define SKIP_OFF_X86_64() GTEST_SKIP() << "the decoder's arithmetic is known on x86-64 only"
#endif

TEST(DisplayPlanes, TheDisplayGetsThePlanesAndShowsThePicturesOwnPixels) {
  SKIP_OFF_X86_64();
  const struct {
    const char* name;
    Road road;
    uint8_t format;
    int width, height;
  } cases[] = {
      {"tagged 352x288", Road::kTaggedMedia, 24, 352, 288},
      {"tagged 176x144, rows doubled", Road::kTaggedMedia, 21, 176, 144},
      {"plain 320x240", Road::kPlainRing, 0, 320, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Presentation given(c.road, c.format, c.width, c.height, false);
    Presentation display(c.road, c.format, c.width, c.height, true);
    const std::vector<Bytes> pictures = Pictures(c.width, c.height, 5);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const Bytes& coded = pictures[static_cast<size_t>(i)];
      given.Show(coded);
      display.Show(coded);
      EXPECT_FALSE(given.PlanesPlaced());
      // The first picture finds out that the display scales; those after it go as planes.
      EXPECT_EQ(display.PlanesPlaced(), i > 0);
      EXPECT_EQ(display.presenter->PictureCopy().pixels, given.presenter->PictureCopy().pixels);
      ASSERT_EQ(display.Pixels(), given.Pixels());
    }
    EXPECT_EQ(display.presenter->PicturesMade(), 5u);
  }
}

// A mask with odd edges, which the planes can hold only to the grain of their chroma: the
// pictures keep the 24-bit road and their exact mask, from the first picture of a new size on,
// after pictures that went as planes.
TEST(DisplayPlanes, AStreamThatSetsAMaskKeepsItsExactMask) {
  sim::SyntheticCameraOptions options;
  options.maskBlock = true;
  options.masks = {{101, 51, 201, 151}};
  const std::vector<Bytes> plain = Pictures(176, 144, 3);
  const std::vector<Bytes> masked = Pictures(352, 288, 4, options);
  Presentation given(Road::kTaggedMedia, 21, 176, 144, false);
  Presentation display(Road::kTaggedMedia, 21, 176, 144, true);
  for (const Bytes& coded : plain) {
    given.Show(coded);
    display.Show(coded);
  }
  ASSERT_TRUE(display.PlanesPlaced());
  for (Presentation* p : {&given, &display}) p->format = 24;
  for (size_t i = 0; i < masked.size(); ++i) {
    SCOPED_TRACE(i);
    given.Show(masked[i]);
    display.Show(masked[i]);
    EXPECT_FALSE(display.PlanesPlaced());
    ASSERT_EQ(display.Pixels(), given.Pixels());
  }
}

// A still picture of another size than the stream's stands until the stream's size is set up
// again, on both roads alike.
TEST(DisplayPlanes, AStillOfAnotherSizeStandsAsOnThe24BitRoad) {
  const std::vector<Bytes> pictures = Pictures(352, 288, 4);
  std::vector<uint8_t> jpeg;
  {
    sim::SyntheticCameraOptions options;
    options.clock = [] { return std::time_t{1199000000}; };
    jpeg = sim::MakeSyntheticCamera(options)->StillPicture(0, 176, 144);
  }
  ASSERT_FALSE(jpeg.empty());
  Presentation given(Road::kTaggedMedia, 24, 352, 288, false);
  Presentation display(Road::kTaggedMedia, 24, 352, 288, true);
  for (size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 2) {
      for (Presentation* p : {&given, &display}) {
        p->presenter->PresentStill(jpeg.data(), jpeg.size(), false);
        p->window.ProcessPending();
      }
    }
    given.Show(pictures[i]);
    display.Show(pictures[i]);
    EXPECT_EQ(display.presenter->PictureCopy().pixels, given.presenter->PictureCopy().pixels);
    EXPECT_EQ(display.presenter->PictureCopy().width, given.presenter->PictureCopy().width);
    ASSERT_EQ(display.Pixels(), given.Pixels());
  }
}

TEST(DisplayPlanes, ASnapshotStillGetsTheDecodersPicture) {
  const std::string root = std::filesystem::temp_directory_path() /
                           ("tavix-display-snapshot-" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  platform::SetDeviceRoot(root);
  std::vector<Bytes> files;
  for (bool scaledByDisplay : {false, true}) {
    SCOPED_TRACE(scaledByDisplay);
    liveview::PresenterSettings settings;
    settings.snapshotPath = scaledByDisplay ? "Display" : "Given";
    settings.clock = [] { return media::UtcTime{2027, 1, 2, 3, 4, 5}; };
    Presentation p(Road::kTaggedMedia, 24, 352, 288, scaledByDisplay, settings);
    const std::vector<Bytes> pictures = Pictures(352, 288, 5);
    for (int i = 0; i < 3; ++i) p.Show(pictures[static_cast<size_t>(i)]);
    p.presenter->Snapshot().Request();
    p.Show(pictures[3]);
    EXPECT_FALSE(p.presenter->Snapshot().Requested());
    EXPECT_FALSE(p.PlanesPlaced()) << "the picture saved is the one shown";
    p.Show(pictures[4]);
    EXPECT_EQ(p.PlanesPlaced(), scaledByDisplay) << "and planes again after it";
    const std::filesystem::path folder = root + "/" + settings.snapshotPath;
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      files.push_back(tavix_test::ReadFileBytes(entry.path().string()));
  }
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], files[1]) << "the same snapshot bytes either way";
  std::filesystem::remove_all(root);
  platform::SetDeviceRoot("");
}

}  // namespace
