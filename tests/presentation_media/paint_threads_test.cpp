// The presentation from two threads at once: the media reader presenting pictures, with format
// changes that paint the old picture white and set everything up again, while the
// user-interface thread paints the picture again, draws a message over the window and reads
// what was shown.
#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <thread>
#include <vector>

#include "live/session_threads.h"
#include "liveview/presentation/geometry.h"
#include "liveview/presentation/presenter.h"
#include "platform/tick.h"
#include "platform/window/headless_window.h"
#include "resources/string_ids.h"
#include "sim/camera/synthetic_camera.h"

namespace {

struct Shown {
  uint8_t format;
  int width, height;
};

// Formats 21 and 24 in turns of three pictures: each turn begins with a format change.
constexpr Shown kPictures[] = {
    {21, 176, 144}, {21, 176, 144}, {21, 176, 144}, {24, 352, 288}, {24, 352, 288},
    {24, 352, 288}, {21, 176, 144}, {21, 176, 144}, {21, 176, 144}, {24, 352, 288},
    {24, 352, 288}, {24, 352, 288}, {21, 176, 144}, {21, 176, 144}, {21, 176, 144},
};

// Each thread takes the buffers, the paint lock and the window's area on its own road; taken
// in two orders, the two threads can each hold what the other waits for, and the live view
// stops for good.
TEST(PresentationThreads, MediaPicturesAndUserInterfacePaintsShareTheLocksInOneOrder) {
  platform::HeadlessWindow window{platform::Size{480, 640}};
  live::LiveSession session;
  ASSERT_TRUE(live::StartSession(session));
  liveview::Presenter presenter(session, window, liveview::PresenterSettings{});
  liveview::ViewFacts facts;
  facts.selection = 0;
  facts.cameraCount = 4;
  facts.cameraName = "Camera 1";
  facts.boxHeight = 40;
  presenter.SetViewFacts(facts);

  std::atomic<bool> mediaDone{false};
  std::thread mediaReader([&] {
    std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera();
    int lastWidth = 0;
    for (const Shown& picture : kPictures) {
      if (picture.width != lastWidth) camera->StartStream(0, picture.width, picture.height);
      lastWidth = picture.width;
      const std::vector<uint8_t> coded = camera->NextFrame(0, picture.width, picture.height);
      std::vector<uint8_t> buffer(coded.begin(), coded.end());
      live::MediaHeader header;
      header.magic = live::kMediaMagic;
      header.totalLength = static_cast<uint32_t>(36 + coded.size());
      header.format = picture.format;
      presenter.PresentMediaPicture(header, buffer.data(), buffer.size());
    }
    mediaDone = true;
  });

  // The user interface's side for as long as the pictures come. A copy is always one whole
  // set-up, never the size of one and the pixels of another.
  const uint32_t start = platform::TickCount();
  while (!mediaDone.load() && platform::TicksSince(start) < 60000) {
    presenter.PaintPicture();
    presenter.DrawCentredMessage(res::kTextVideoLost, false);
    const platform::Bitmap copy = presenter.PictureCopy();
    EXPECT_TRUE(copy.Empty() || (copy.width == 176 && copy.height == 144) ||
                (copy.width == 352 && copy.height == 288))
        << copy.width << " x " << copy.height;
    EXPECT_EQ(copy.pixels.size(), static_cast<size_t>(copy.width) * copy.height * 3);
    window.ProcessPending();
  }
  const bool inTime = mediaDone.load();
  mediaReader.join();
  ASSERT_TRUE(inTime) << "the pictures did not get through within a minute";

  // Nothing is left held: the user interface paints the last picture where it belongs.
  const Shown& last = kPictures[std::size(kPictures) - 1];
  const platform::Bitmap picture = presenter.PictureCopy();
  EXPECT_EQ(picture.width, last.width);
  EXPECT_EQ(picture.height, last.height);
  const uint32_t shown = presenter.PicturesShown();
  presenter.PaintPicture();
  EXPECT_EQ(presenter.PicturesShown(), shown + 1);
  EXPECT_EQ(presenter.LastPlacement(),
            liveview::DestinationRect(last.width, last.height, 480, 640, 0, 40, false));
}

}  // namespace
