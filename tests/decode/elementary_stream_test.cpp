// The recorder's payloads as clean MPEG-4: every form gives back the bitstream its recorder
// wrapped, and ffmpeg decodes the result into the pictures the live view shows.
#include "media/decode/elementary_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "media/decode/stream_decoder.h"
#include "sim/camera/payload_wrap.h"
#include "sim/camera/synthetic_camera.h"
#include "sim/camera/test_pattern.h"
#include "sim/camera/vol_extension.h"
#include "sim/camera/xvid_encoder.h"
#include "tests/support/run_command.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Checks that CleanMpeg4Payload takes a recorder's wrapping off a payload and returns plain
// MPEG-4, for the payload kinds in kForms. One test compares the result with the encoder's own
// bytes, two cover refused payloads and mask rectangles, and the last compares ffmpeg's pictures
// with StreamDecoder's. An ElementaryStreamState belongs to one stream: it is passed along from
// picture to picture and afterwards tells which header form, row order and masking were met. Key
// and tag mask have to be the same for wrapping and cleaning.
constexpr uint8_t kKey = 0x5A;
constexpr uint32_t kTagMask = 0x0F0F1234;
constexpr int kWidth = 176;
constexpr int kHeight = 144;

// What cleaning a payload of `kind` should report: `extended` and `topDown` are compared with the
// stream state, and `leftover` is the number of extra bytes after the bitstream.
struct FormCase {
  sim::PayloadKind kind;
  bool extended;
  bool topDown;
  // The new-style trailer leaves the first word of its block behind the bitstream; a decoder
  // ignores it.
  size_t leftover;
};

constexpr FormCase kForms[] = {
    {sim::PayloadKind::kA, false, false, 0},
    {sim::PayloadKind::kB, false, false, 0},
    {sim::PayloadKind::kC, true, false, 0},
    {sim::PayloadKind::kD, false, false, 0},
    {sim::PayloadKind::kLegacy, false, false, 0},
    {sim::PayloadKind::kLegacyChecksum, true, false, 0},
    {sim::PayloadKind::kLegacyTailChain, false, false, 0},
    {sim::PayloadKind::kLegacyTrailer, false, true, 4},
};

Bytes Pattern(uint32_t frame) {
  Bytes pixels(static_cast<size_t>(kWidth) * kHeight * 3);
  sim::DrawTestPattern(pixels.data(), kWidth, kHeight, 2, frame, "12:34:56");
  return pixels;
}

// Both optional blocks are switched on, but `masks` stays empty. The cleaner therefore meets a
// mask block without rectangles, which must not count as masking.
sim::WrapOptions Wrap(sim::PayloadKind kind) {
  sim::WrapOptions o;
  o.kind = kind;
  o.scrambleKey = kKey;
  o.tagMask = kTagMask;
  o.maskBlock = true;
  o.taggedBlock = true;
  o.pictureHeight = kHeight;
  return o;
}

TEST(ElementaryStream, EveryFormGivesBackTheBitstreamItsRecorderWrapped) {
  for (const FormCase& form : kForms) {
    SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form.kind));
    auto encoder = sim::XvidEncoder::Create(kWidth, kHeight, 4, 25);
    ASSERT_NE(encoder, nullptr);
    // Declared outside the frame loop, so that what the first picture reveals about the stream
    // carries over to the next two.
    media::ElementaryStreamState state;
    for (uint32_t frame = 0; frame < 3; ++frame) {
      bool key = false;
      const Bytes pixels = Pattern(frame);
      // Bottom-up even for the top-down form: this test compares bytes, not pictures, and
      // `state.topDown` is expected to follow the wrapping, whatever the picture shows.
      const Bytes bitstream =
          encoder->Encode(pixels.data(), sim::XvidEncoder::Order::kBottomUp, &key);
      ASSERT_FALSE(bitstream.empty());
      Bytes payload = sim::WrapPayload(bitstream.data(), bitstream.size(), Wrap(form.kind));
      // Kept for comparison, because the cleaner is given the buffer itself and has to leave it
      // unchanged.
      const Bytes received = payload;

      media::ElementaryPicture picture;
      ASSERT_TRUE(media::CleanMpeg4Payload(payload.data(), payload.size(), kKey, kTagMask, &state,
                                           &picture));
      EXPECT_EQ(payload, received) << "the payload is left as it came";
      // Fatal on a mismatch, since std::equal below reads as many bytes from the result as the
      // bitstream has and would run past a shorter one.
      ASSERT_EQ(picture.bytes.size(), bitstream.size() + form.leftover);
      EXPECT_TRUE(std::equal(bitstream.begin(), bitstream.end(), picture.bytes.begin()))
          << "frame " << frame;
      EXPECT_EQ(picture.keyFrame, key) << "frame " << frame;
      // Stream headers come with key pictures, so size and header length are expected there. With
      // an interval of 25, frame 0 is the key picture and frames 1 and 2 take the other branch.
      if (key) {
        EXPECT_GT(picture.configLength, 0u);
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
      } else {
        EXPECT_EQ(picture.configLength, 0u);
      }
    }
    EXPECT_EQ(state.extendedHeader, form.extended);
    EXPECT_EQ(state.topDown, form.topDown);
    EXPECT_FALSE(state.masked) << "no rectangles were sent";
  }
}

TEST(ElementaryStream, RejectedAndEmptyPayloadsGiveNothing) {
  auto encoder = sim::XvidEncoder::Create(kWidth, kHeight, 4, 25);
  ASSERT_NE(encoder, nullptr);
  const Bytes pixels = Pattern(0);
  const Bytes bitstream = encoder->Encode(pixels.data(), sim::XvidEncoder::Order::kBottomUp);
  Bytes payload = sim::WrapPayload(bitstream.data(), bitstream.size(), Wrap(sim::PayloadKind::kA));
  // Flipping the lowest bit changes that byte by exactly one, for example 0x40 to 0x41, while the
  // picture data stays intact.
  payload[payload.size() - 4] ^= 1;  // the checksum word no longer matches

  struct Case {
    const char* what;
    Bytes payload;
  } cases[] = {
      {"checksum off by one", payload},
      {"a header without a picture", Bytes(bitstream.begin(), bitstream.begin() + 20)},
      {"nothing", Bytes()},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    media::ElementaryStreamState state;
    media::ElementaryPicture picture;
    // Filled beforehand, so that an empty result proves the refused call cleared the old bytes and
    // did not merely leave the output alone.
    picture.bytes = {1, 2, 3};
    EXPECT_FALSE(media::CleanMpeg4Payload(c.payload.data(), c.payload.size(), kKey, kTagMask,
                                          &state, &picture));
    EXPECT_TRUE(picture.bytes.empty());
  }
}

// Rectangles do not make the call fail: the picture is still returned, and `masked` tells the
// caller that covering the areas is left to it.
TEST(ElementaryStream, MaskRectanglesAreReportedAsNotCarried) {
  auto encoder = sim::XvidEncoder::Create(kWidth, kHeight, 4, 25);
  ASSERT_NE(encoder, nullptr);
  const Bytes pixels = Pattern(0);
  const Bytes bitstream = encoder->Encode(pixels.data(), sim::XvidEncoder::Order::kBottomUp);
  sim::WrapOptions o = Wrap(sim::PayloadKind::kA);
  o.masks = {{10, 10, 40, 30}};
  Bytes payload = sim::WrapPayload(bitstream.data(), bitstream.size(), o);
  media::ElementaryStreamState state;
  media::ElementaryPicture picture;
  ASSERT_TRUE(
      media::CleanMpeg4Payload(payload.data(), payload.size(), kKey, kTagMask, &state, &picture));
  EXPECT_TRUE(state.masked);
}

// ffmpeg's raw BGR output: its frames, each width x height x 3 bytes, first row first.
std::vector<Bytes> DecodeWithFfmpeg(const Bytes& stream) {
  const std::string path =
      std::filesystem::temp_directory_path() / ("tavix-es-" + std::to_string(::getpid()) + ".m4v");
  {
    // The inner block closes the stream, and so flushes it, before ffmpeg opens the file.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(stream.data()),
              static_cast<std::streamsize>(stream.size()));
  }
  // Pictures arrive on standard output as bare pixels without headers, while messages go to
  // standard error. At this log level any text there is an error, hence the check for an empty
  // string.
  const testing_support::CommandResult r = testing_support::RunCommand(
      "ffmpeg -nostdin -v error -f m4v -i " + path + " -f rawvideo -pix_fmt bgr24 -");
  std::remove(path.c_str());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "") << "ffmpeg complained";
  std::vector<Bytes> frames;
  const size_t size = static_cast<size_t>(kWidth) * kHeight * 3;
  // Cuts the output into pictures of 176 x 144 x 3 = 76032 bytes. An incomplete last piece is left
  // out, so it shows up as a missing frame in the caller's count.
  for (size_t at = 0; at + size <= r.out.size(); at += size) {
    frames.emplace_back(r.out.begin() + static_cast<std::ptrdiff_t>(at),
                        r.out.begin() + static_cast<std::ptrdiff_t>(at + size));
  }
  return frames;
}

// Average distance per colour byte: {10, 20} against {13, 18} gives (3 + 2) / 2 = 2.5. `n` must
// not be 0, as the sum is divided by it.
double MeanDifference(const uint8_t* a, const uint8_t* b, size_t n) {
  double sum = 0;
  for (size_t i = 0; i < n; ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / static_cast<double>(n);
}

// What a standard decoder makes of the stream: the live view's pictures, row for row. The
// recorders code the bottom row first, so the decoder's first row is the live view's lowest
// row in memory, the bottom of the screen; the top-down recorders' is the top.
TEST(ElementaryStream, FfmpegDecodesTheCleanStreamIntoTheLiveViewsPictures) {
  for (const FormCase& form : kForms) {
    SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form.kind));
    sim::SyntheticCameraOptions options;
    options.form = form.kind;
    options.scrambleKey = kKey;
    options.tagMask = kTagMask;
    auto camera = sim::MakeSyntheticCamera(options);
    media::StreamDecoder decoder(kKey, kTagMask);
    ASSERT_EQ(decoder.Begin(kWidth, kHeight), 0);
    media::ElementaryStreamState state;
    Bytes stream;
    std::vector<media::DecodedPicture> shown;
    for (int frame = 0; frame < 6; ++frame) {
      Bytes payload = camera->NextFrame(1, kWidth, kHeight);
      media::ElementaryPicture picture;
      // Runs before the decoder on the same buffer, which works because cleaning leaves the
      // payload as it came.
      ASSERT_TRUE(media::CleanMpeg4Payload(payload.data(), payload.size(), kKey, kTagMask, &state,
                                           &picture));
      // Joined in stream order into one file for ffmpeg. For the trailer form the four leftover
      // bytes stay between pictures, so this also shows that ffmpeg passes over them silently.
      stream.insert(stream.end(), picture.bytes.begin(), picture.bytes.end());
      media::DecodedPicture decoded;
      decoded.Resize(kWidth, kHeight);
      ASSERT_EQ(decoder.Decode(payload.data(), payload.size(), decoded), 0);
      shown.push_back(decoded);
    }
    const std::vector<Bytes> frames = DecodeWithFfmpeg(stream);
    // Six pictures on both sides; the loop below indexes both lists with the same number.
    ASSERT_EQ(frames.size(), shown.size());
    const size_t row = kWidth * 3;
    for (size_t f = 0; f < frames.size(); ++f) {
      double difference = 0;
      for (int y = 0; y < kHeight; ++y) {
        // A top-down form is kept in memory last row first, so ffmpeg's row 0 is compared with
        // memory row 143; for the other forms row 0 meets row 0.
        const int memoryRow = form.topDown ? kHeight - 1 - y : y;
        difference += MeanDifference(frames[f].data() + y * row, shown[f].Row(memoryRow), row);
      }
      // The row averages are averaged over the height. A small difference is allowed because the
      // two decoders round differently when converting to blue-green-red.
      EXPECT_LT(difference / kHeight, 2.0) << "frame " << f;
    }
  }
}

}  // namespace
