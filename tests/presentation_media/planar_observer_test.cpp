// The planar observer: a presenter with no window area and no other taker hands over the
// decoder's planes, and their JPEG is the picture the blue-green-red road's JPEG shows, for
// every picture form and road the bridge receives.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "live/session_threads.h"
#include "liveview/presentation/presenter.h"
#include "media/jpeg/jpeg_encoder.h"
#include "platform/window/headless_window.h"
#include "sim/camera/synthetic_camera.h"
#include "tests/decode/clip_support.h"
#include "tests/playback_export/picture_check.h"
#include "tests/presentation_media/picture_input.h"

namespace {

using Bytes = std::vector<uint8_t>;

using presentation_test::Presentation;
using presentation_test::Road;

// Fine enough that what the two files differ by is the road, not the quantisation.
constexpr int kQuality = 100;

// Takes each decoded picture from one road of the presenter and keeps the last one's JPEG.
struct Takers {
  media::JpegEncoder encoder;
  Bytes bgrJpeg, planarJpeg;
  int bgrPictures = 0, planarPictures = 0;

  Takers() { encoder.Init(kQuality); }

  void TakeBgr(const platform::Bitmap& picture, bool decoded) {
    if (!decoded) return;
    ++bgrPictures;
    bgrJpeg.assign(static_cast<size_t>(picture.width) * picture.height * 3 + 4096, 0);
    size_t length = 0;
    encoder.Encode(picture.pixels.data(), picture.pixels.size(),
                   static_cast<size_t>(picture.width) * 3, bgrJpeg.data(), bgrJpeg.size(),
                   picture.width, picture.height, &length);
    bgrJpeg.resize(length);
  }

  void TakePlanes(const media::PlanarPicture& picture, bool decoded) {
    if (!decoded) return;
    ++planarPictures;
    planarJpeg.assign(static_cast<size_t>(picture.width) * picture.ShownHeight() * 3 + 4096, 0);
    size_t length = 0;
    encoder.EncodePlanar(picture, planarJpeg.data(), planarJpeg.size(), &length);
    planarJpeg.resize(length);
  }

  void Observe(liveview::Presenter& presenter, bool bgr, bool planar) {
    if (bgr) {
      presenter.SetPictureObserver(
          [this](const platform::Bitmap& picture, bool decoded) { TakeBgr(picture, decoded); });
    }
    if (planar) {
      presenter.SetPlanarObserver([this](const media::PlanarPicture& picture, bool decoded) {
        TakePlanes(picture, decoded);
      });
    }
  }
};

struct Form {
  const char* name;
  Road road;
  uint8_t format;  // the tagged header's; unused on the plain road
  int width, height;
  sim::PayloadKind kind;
};

// The forms a recorder sends the bridge: both roads, every size, the doubled 176-wide
// pictures of the tagged formats 21 and 22, and the new-style trailer's turned pictures.
const Form kForms[] = {
    {"plain 352x288", Road::kPlainRing, 0, 352, 288, sim::PayloadKind::kLegacy},
    {"plain 352x240 checksummed", Road::kPlainRing, 0, 352, 240, sim::PayloadKind::kLegacyChecksum},
    {"plain 176x144", Road::kPlainRing, 0, 176, 144, sim::PayloadKind::kLegacy},
    {"plain 176x144 turned", Road::kPlainRing, 0, 176, 144, sim::PayloadKind::kLegacyTrailer},
    {"tagged 24 352x288", Road::kTaggedMedia, 24, 352, 288, sim::PayloadKind::kA},
    {"tagged 23 352x240", Road::kTaggedMedia, 23, 352, 240, sim::PayloadKind::kB},
    {"tagged 21 176x144 doubled", Road::kTaggedMedia, 21, 176, 144, sim::PayloadKind::kC},
    {"tagged 22 176x112 doubled", Road::kTaggedMedia, 22, 176, 112, sim::PayloadKind::kD},
    {"tagged 21 176x144 doubled, turned", Road::kTaggedMedia, 21, 176, 144,
     sim::PayloadKind::kLegacyTrailer},
    {"tagged 24 352x288 turned", Road::kTaggedMedia, 24, 352, 288,
     sim::PayloadKind::kLegacyTrailer},
};

std::vector<Bytes> CodedPictures(const Form& form, int count) {
  sim::SyntheticCameraOptions options;
  options.form = form.kind;
  options.quantiser = 10;  // a 352 x 288 key frame fits one slot of the plain stream ring
  options.clock = [] { return std::time_t{1700000000}; };
  std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera(options);
  std::vector<Bytes> coded;
  for (int i = 0; i < count; ++i) coded.push_back(camera->NextFrame(0, form.width, form.height));
  return coded;
}

TEST(PlanarObserver, PlanesEncodeTheBitmapsPictureForEveryForm) {
  constexpr int kPictures = 6;
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    const std::vector<Bytes> coded = CodedPictures(form, kPictures);
    Takers takers;
    Presentation bgr(form.road, form.format, form.width, form.height, {0, 0});
    Presentation planar(form.road, form.format, form.width, form.height, {0, 0});
    takers.Observe(*bgr.presenter, true, false);
    takers.Observe(*planar.presenter, false, true);
    for (const Bytes& picture : coded) {
      bgr.Show(picture);
      planar.Show(picture);
    }
    EXPECT_EQ(takers.bgrPictures, kPictures);
    EXPECT_EQ(takers.planarPictures, kPictures);
    EXPECT_EQ(planar.presenter->PicturesMade(), static_cast<uint32_t>(kPictures));
    EXPECT_EQ(planar.presenter->PicturesShown(), static_cast<uint32_t>(kPictures));

    tavix_test::DecodedJpeg fromBgr, fromPlanes;
    ASSERT_TRUE(tavix_test::DecodeJpegBytes(takers.bgrJpeg, &fromBgr));
    ASSERT_TRUE(tavix_test::DecodeJpegBytes(takers.planarJpeg, &fromPlanes));
    ASSERT_EQ(fromPlanes.width, fromBgr.width);
    ASSERT_EQ(fromPlanes.height, fromBgr.height);
    EXPECT_EQ(fromPlanes.width, form.width);
    EXPECT_EQ(fromPlanes.height, form.height);
    const double psnr =
        tavix_test::Psnr(fromPlanes.pixels.data(), fromBgr.pixels.data(), fromBgr.pixels.size());
    EXPECT_GE(psnr, 40.0);
    // Upright as the bitmap's: the same picture upside down is far from it.
    const Bytes turned = tavix_test::FlipRows(fromBgr.pixels.data(), fromBgr.width, fromBgr.height);
    EXPECT_LT(tavix_test::Psnr(fromPlanes.pixels.data(), turned.data(), turned.size()), psnr - 10)
        << "the planes' picture is turned";
  }
}

// Anything else that takes the picture wants its pixels: then the planar observer hears
// nothing and the picture goes the blue-green-red way.
TEST(PlanarObserver, PlanesOnlyWhenNothingElseTakesThePicture) {
  constexpr int kPictures = 4;
  const struct {
    const char* name;
    Road road;
    platform::Size client;
    bool bgrObserver;
    bool planes;
  } cases[] = {
      {"plain, no area, planes alone", Road::kPlainRing, {0, 0}, false, true},
      {"tagged, no area, planes alone", Road::kTaggedMedia, {0, 0}, false, true},
      {"plain, the window has an area", Road::kPlainRing, {480, 640}, false, false},
      {"tagged, the window has an area", Road::kTaggedMedia, {480, 640}, false, false},
      {"plain, a picture observer too", Road::kPlainRing, {0, 0}, true, false},
      {"tagged, a picture observer too", Road::kTaggedMedia, {0, 0}, true, false},
  };
  const Form form{"", Road::kTaggedMedia, 24, 352, 288, sim::PayloadKind::kA};
  const std::vector<Bytes> coded = CodedPictures(form, kPictures);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Takers takers;
    Presentation p(c.road, form.format, form.width, form.height, c.client);
    p.presenter->SetPicturesUnseen(true);
    takers.Observe(*p.presenter, c.bgrObserver, true);
    for (const Bytes& picture : coded) p.Show(picture);
    EXPECT_EQ(takers.planarPictures, c.planes ? kPictures : 0);
    EXPECT_EQ(takers.bgrPictures, c.bgrObserver ? kPictures : 0);
    EXPECT_EQ(p.presenter->PicturesMade(), static_cast<uint32_t>(kPictures));
    EXPECT_EQ(p.presenter->PicturesDecoded(), static_cast<uint32_t>(kPictures));
    const bool visible = c.client.width > 0;
    EXPECT_EQ(p.window.LockScreen().Image().stretchCount,
              visible ? static_cast<uint32_t>(kPictures) : 0u);
    // The bitmap is made only on the blue-green-red way; the planes leave it as set up.
    const platform::Bitmap shown = p.presenter->PictureCopy();
    ASSERT_FALSE(shown.pixels.empty());
    bool blank = true;
    for (uint8_t byte : shown.pixels) blank = blank && byte == shown.pixels.front();
    EXPECT_EQ(blank, c.planes);
  }
}

}  // namespace
