// A window whose display scales pictures gets the decoder's planes instead of its
// blue-green-red picture, and shows exactly what a window given the picture shows: on both
// roads, with the rows repeated where the format doubles them, with the overlays over it, and
// while a snapshot, which needs the picture itself, takes one.
#include <gtest/gtest.h>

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

enum class Road { kPlainRing, kTaggedMedia };

struct Presentation {
  platform::HeadlessWindow window{platform::Size{500, 420}};
  live::LiveSession session;
  std::unique_ptr<liveview::Presenter> presenter;
  platform::ScreenImage* image = nullptr;  // the window's, for looking at what was placed
  Road road;
  uint8_t format;

  Presentation(Road r, uint8_t media_format, int width, int height, bool scaledByDisplay,
               liveview::PresenterSettings settings = {})
      : road(r), format(media_format) {
    live::StartSession(session);
    presenter = std::make_unique<liveview::Presenter>(session, window, std::move(settings));
    image = &window.LockScreen().Image();
    // As a window does whose display takes the pictures it is given and scales them.
    image->scaledByDisplay = scaledByDisplay;
    liveview::ViewFacts facts;
    facts.selection = 0;
    facts.cameraCount = 4;
    facts.cameraName = "Gate";
    facts.boxHeight = 30;
    presenter->SetViewFacts(facts);
    if (road == Road::kPlainRing) {
      session.buffer = std::make_unique<live::MessageBuffer>();
      presenter->SetupPicture(width, height);
      session.connectedForPresentation = 1;
      session.streaming = 1;
    }
  }

  void Show(const Bytes& coded) {
    if (road == Road::kPlainRing) {
      presentation_test::PresentFromRing(session, *presenter, coded);
    } else {
      presentation_test::PresentAsMedia(*presenter, format, coded);
    }
    window.ProcessPending();
  }

  // Whether the last picture went to the window as planes.
  bool PlanesPlaced() {
    platform::ScreenLock lock = window.LockScreen();
    return image->placed.present && image->placed.planar;
  }

  std::vector<uint8_t> Pixels() { return window.LockScreen().Image().pixels; }
};

TEST(DisplayPlanes, TheDisplayGetsThePlanesAndShowsThePicturesOwnPixels) {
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
    std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera();
    camera->StartStream(0, c.width, c.height);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const Bytes coded = camera->NextFrame(0, c.width, c.height);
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
    std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera();
    camera->StartStream(0, 352, 288);
    for (int i = 0; i < 3; ++i) p.Show(camera->NextFrame(0, 352, 288));
    p.presenter->Snapshot().Request();
    p.Show(camera->NextFrame(0, 352, 288));
    EXPECT_FALSE(p.presenter->Snapshot().Requested());
    EXPECT_FALSE(p.PlanesPlaced()) << "the picture saved is the one shown";
    p.Show(camera->NextFrame(0, 352, 288));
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
