// Pictures nobody takes: decoded and counted without their pixels, while everything that does
// take a picture (a window with an area, an observer, a snapshot) still gets the right one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "live/session_messages.h"
#include "live/session_threads.h"
#include "liveview/presentation/presenter.h"
#include "media/decode/stream_decoder.h"
#include "platform/files/device_path.h"
#include "platform/window/headless_window.h"
#include "sim/camera/synthetic_camera.h"
#include "tests/presentation_media/picture_input.h"

namespace {

// Feeds a presenter on a headless window with coded pictures from a synthetic camera, and checks
// by its counters when pixels are produced and when a picture is only decoded. Send is the single
// way in: it hands one picture over and then runs the window's pending work, so counters, paints
// and observer results can be read as soon as it returns. The client size chosen at construction
// decides whether the window has an area to paint. Members are destroyed in reverse order, so the
// presenter goes before the session and the window it was built on.
struct Fixture {
  platform::HeadlessWindow window;
  live::LiveSession session;
  std::unique_ptr<liveview::Presenter> presenter;
  std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera();

  explicit Fixture(platform::Size client, liveview::PresenterSettings settings = {})
      : window(client) {
    // The session is started before the presenter is built on it.
    live::StartSession(session);
    presenter = std::make_unique<liveview::Presenter>(session, window, std::move(settings));
  }

  // One coded picture of `format` handed over as the media reader does.
  void Send(uint8_t format, const std::vector<uint8_t>& coded) {
    presentation_test::PresentAsMedia(*presenter, format, coded);
    window.ProcessPending();
  }

  uint32_t Stretches() { return window.LockScreen().Image().stretchCount; }
};

// Each row changes one condition against the first, the only one where no picture may be made.
// Decoded and shown counts must be the same in all four, so skipping the pixels never shows up as
// a skipped picture.
TEST(UnseenPictures, OnlyPicturesSomethingTakesAreMade) {
  constexpr int kPictures = 6;
  const struct {
    const char* name;
    platform::Size client;
    bool unseen;
    bool observed;
    bool made;
  } cases[] = {
      {"unseen, no window area, nothing observes", {0, 0}, true, false, false},
      {"not unseen", {0, 0}, false, false, true},
      {"unseen, but the window has an area", {480, 640}, true, false, true},
      {"unseen, but an observer takes them", {0, 0}, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.client);
    f.presenter->SetPicturesUnseen(c.unseen);
    int observedDecoded = 0;
    if (c.observed) {
      f.presenter->SetPictureObserver(
          [&](const platform::Bitmap&, bool decoded) { observedDecoded += decoded; });
    }
    for (int i = 0; i < kPictures; ++i) f.Send(24, f.camera->NextFrame(0, 352, 288));
    EXPECT_EQ(f.presenter->PicturesDecoded(), static_cast<uint32_t>(kPictures));
    EXPECT_EQ(f.presenter->PicturesShown(), static_cast<uint32_t>(kPictures));
    EXPECT_EQ(f.presenter->PicturesMade(), c.made ? static_cast<uint32_t>(kPictures) : 0u);
    // The size is known even when no pixels were made, here 352x288 in the unseen row too.
    EXPECT_EQ(f.presenter->ShownPictureSize(), (platform::Size{352, 288}));
    const bool visible = c.client.width > 0;
    EXPECT_EQ(f.Stretches(), visible ? static_cast<uint32_t>(kPictures) : 0u)
        << "a window with an area is painted every picture, one without never";
    EXPECT_EQ(observedDecoded, c.observed ? kPictures : 0);
    // The observer holds a reference to observedDecoded, which is declared after the fixture and
    // so dies first; it is detached while the counter still exists.
    f.presenter->SetPictureObserver(nullptr);
  }
}

// After pictures decoded without pixels, the first picture made, for an observer or for a
// snapshot, is the picture a decoder that made every one gives: the stream's references were
// kept all along.
TEST(UnseenPictures, TheFirstPictureMadeAfterUnmadeOnesIsTheStreamsPicture) {
  const std::string root = std::filesystem::temp_directory_path() /
                           ("tavix-unseen-snapshot-" + std::to_string(::getpid()));
  // A folder left by an earlier process with the same id would make the later check for a
  // non-empty folder pass without a snapshot.
  std::filesystem::remove_all(root);
  platform::SetDeviceRoot(root);
  const struct {
    const char* name;
    uint8_t format;
    int width, height;
    bool snapshot;  // taken by a snapshot, else by an observer
  } cases[] = {
      {"352x288 to an observer", 24, 352, 288, false},
      {"352x240 to an observer", 23, 352, 240, false},
      {"352x288 to a snapshot", 24, 352, 288, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    liveview::PresenterSettings settings;
    settings.snapshotPath = "Shots";
    Fixture f({0, 0}, settings);
    f.presenter->SetPicturesUnseen(true);
    // This second decoder turns every picture into pixels, so its seventh result is what the
    // presenter's only made picture has to equal.
    media::StreamDecoder reference;
    ASSERT_EQ(reference.Begin(c.width, c.height), 0);
    media::DecodedPicture expected;
    expected.Resize(c.width, c.height);
    std::vector<uint8_t> observed;
    for (int i = 0; i < 7; ++i) {
      const std::vector<uint8_t> coded = f.camera->NextFrame(0, c.width, c.height);
      std::vector<uint8_t> copy = coded;
      ASSERT_EQ(reference.Decode(copy.data(), copy.size(), expected), 0) << i;
      // Indexes 0 to 5 pass with nobody taking them; the taker arrives just before the seventh
      // picture is sent, so PicturesMade must end at 1 while PicturesDecoded ends at 7.
      if (i == 6) {
        if (c.snapshot) {
          f.presenter->Snapshot().Request();
        } else {
          f.presenter->SetPictureObserver([&](const platform::Bitmap& picture, bool decoded) {
            if (decoded) observed = picture.pixels;
          });
        }
      }
      f.Send(c.format, coded);
    }
    f.presenter->SetPictureObserver(nullptr);
    EXPECT_EQ(f.presenter->PicturesMade(), 1u);
    EXPECT_EQ(f.presenter->PicturesDecoded(), 7u);
    if (c.snapshot) {
      // The request is used up by the picture that serves it.
      EXPECT_FALSE(f.presenter->Snapshot().Requested());
      EXPECT_EQ(f.presenter->PictureCopy().pixels, expected.pixels) << "the picture saved";
      EXPECT_TRUE(std::filesystem::is_directory(root + "/Shots"));
      EXPECT_FALSE(std::filesystem::is_empty(root + "/Shots"));
    } else {
      EXPECT_EQ(observed, expected.pixels);
    }
    std::filesystem::remove_all(root);
  }
  platform::SetDeviceRoot("");
}

}  // namespace
