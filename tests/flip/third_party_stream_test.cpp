// FlipVertical on MPEG-4 streams of another encoder: ffmpeg's, made when the test runs with
// the tools it offers and the simulator's encoder does not use (video packets, quantiser steps
// from macroblock to macroblock, quantiser matrices, AC prediction), mirrored and decoded by
// libxvidcore beside the originals; and an interlaced one, refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "media/flip/flip_vertical.h"
#include "media/flip/picture_model.h"
#include "media/flip/vop_reader.h"
#include "tests/decode/clip_support.h"
#include "tests/flip/planar_decoder.h"
#include "tests/support/run_command.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct EncoderCase {
  const char* name;
  int width;
  int height;
  const char* options;  // for ffmpeg's mpeg4 encoder
  bool packets;         // the stream holds pictures of more than one video packet
  bool steps;           // the stream must hold quantiser steps between macroblocks
};

struct Seen {
  bool packets = false;
  bool steps = false;
};

// What the encoder used, read through the flip's own reader.
void Look(const Bytes& picture, const media::flip::VolInfo& vol, Seen* seen) {
  size_t at = 0;
  while (at + 4 <= picture.size() && !(picture[at] == 0 && picture[at + 1] == 0 &&
                                       picture[at + 2] == 1 && picture[at + 3] == 0xB6)) {
    ++at;
  }
  // The picture runs to the next start code (a group or layer header before a key picture).
  size_t end = at + 4;
  while (end + 3 <= picture.size() &&
         !(picture[end] == 0 && picture[end + 1] == 0 && picture[end + 2] == 1)) {
    ++end;
  }
  if (end + 3 > picture.size()) end = picture.size();
  media::flip::PictureModel model;
  size_t header = 0;
  ASSERT_EQ(media::flip::ReadVop(picture.data() + at, end - at, vol, &model, &header),
            media::flip::ReadResult::kRead);
  for (const auto& mb : model.mbs) {
    seen->packets = seen->packets || mb.packet != 0;
    seen->steps = seen->steps ||
                  (mb.kind != media::flip::MbKind::kSkipped && mb.quant != model.mbs.front().quant);
  }
}

std::optional<media::flip::VolInfo> LayerOf(const Bytes& picture) {
  for (size_t i = 0; i + 4 <= picture.size(); ++i) {
    if (picture[i] == 0 && picture[i + 1] == 0 && picture[i + 2] == 1 &&
        (picture[i + 3] & 0xF0) == 0x20) {
      return media::flip::ReadVolInfo(picture.data() + i, picture.size() - i);
    }
  }
  return std::nullopt;
}

// 24 pictures of ffmpeg's moving test picture, a key picture every 8, cut into pictures.
std::vector<Bytes> EncodeWithFfmpeg(const EncoderCase& c) {
  const std::string path =
      testing::TempDir() + "/flip_" + std::to_string(::getpid()) + "_" + c.name + ".m4v";
  const testing_support::CommandResult made = testing_support::RunCommand(
      "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=" + std::to_string(c.width) + "x" +
      std::to_string(c.height) + ":rate=25 -frames:v 24 -c:v mpeg4 -bf 0 -g 8 " + c.options +
      " -f m4v " + path);
  EXPECT_EQ(made.exitCode, 0) << made.err;
  std::vector<Bytes> pictures = tavix_test::SplitPictures(tavix_test::ReadFileBytes(path));
  std::filesystem::remove(path);
  return pictures;
}

TEST(ThirdPartyStreamRefusalTest, EveryPictureOfAnInterlacedLayerIsDropped) {
  const std::vector<Bytes> pictures = EncodeWithFfmpeg(
      {"interlaced", 352, 288, "-threads 1 -q:v 5 -flags +ildct+ilme", false, false});
  ASSERT_EQ(pictures.size(), 24u);
  media::flip::VerticalFlipper flipper;
  Bytes out;
  for (const Bytes& picture : pictures) {
    EXPECT_FALSE(flipper.Flip(picture.data(), picture.size(), &out));
    EXPECT_TRUE(out.empty());
  }
  EXPECT_EQ(flipper.Dropped(), 24u);
  EXPECT_EQ(flipper.LastFailure(), media::flip::FlipResult::kUnsupported);
}

class ThirdPartyStreamTest : public testing::TestWithParam<EncoderCase> {};

TEST_P(ThirdPartyStreamTest, MirroredStreamDecodesToTheOriginalUpsideDown) {
  const EncoderCase c = GetParam();
  const std::vector<Bytes> pictures = EncodeWithFfmpeg(c);
  ASSERT_EQ(pictures.size(), 24u);
  const std::optional<media::flip::VolInfo> vol = LayerOf(pictures[0]);
  ASSERT_TRUE(vol);
  Seen seen;

  flip_test::PlanarDecoder original(c.width, c.height);
  flip_test::PlanarDecoder mirrored(c.width, c.height);
  media::flip::VerticalFlipper flipper;
  double worstPsnr = 99.0;
  Bytes flipped;
  for (size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE("picture " + std::to_string(i));
    Look(pictures[i], *vol, &seen);
    ASSERT_TRUE(flipper.Flip(pictures[i].data(), pictures[i].size(), &flipped))
        << static_cast<int>(flipper.LastFailure());
    flip_test::Planes expected, actual;
    ASSERT_TRUE(original.Decode(pictures[i], &expected));
    ASSERT_TRUE(mirrored.Decode(flipped, &actual));
    const flip_test::Planes upright = expected.Mirrored();
    if (i % 8 == 0) {
      EXPECT_LE(flip_test::MaxDifference(upright, actual), 2);
    }
    worstPsnr = std::min(worstPsnr, flip_test::Psnr(upright, actual));
  }
  EXPECT_GE(worstPsnr, 40.0);
  EXPECT_EQ(seen.packets, c.packets);
  if (c.steps) {
    EXPECT_TRUE(seen.steps);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FfmpegTools, ThirdPartyStreamTest,
    testing::Values(
        EncoderCase{"four_vectors_ac_prediction", 352, 288, "-threads 1 -q:v 3 -flags +mv4+aic",
                    false, false},
        EncoderCase{"video_packets", 352, 288, "-threads 1 -q:v 5 -ps 400 -flags +mv4", true,
                    false},
        EncoderCase{"quantiser_steps", 352, 288,
                    "-threads 1 -b:v 400k -lumi_mask 0.5 -dark_mask 0.5 -p_mask 0.5 -flags +mv4",
                    false, true},
        EncoderCase{"quantiser_matrices", 176, 144, "-threads 1 -q:v 4 -mpeg_quant 1 -flags +mv4",
                    false, false},
        EncoderCase{"slices_of_threads", 720, 576, "-threads 4 -q:v 8 -flags +mv4", true, false}),
    [](const testing::TestParamInfo<EncoderCase>& info) { return std::string(info.param.name); });

}  // namespace
