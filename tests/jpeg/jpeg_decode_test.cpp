// Files from JpegEncoder decoded by libjpeg-turbo and by ffmpeg come back close to the source.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "encode_helpers.h"
#include "media/jpeg/jpeg_encoder.h"
#include "test_pictures.h"

namespace {

using jpegtest::Content;

// Bottom-up BGR, like the source.
std::vector<uint8_t> DecodeWithTurbo(const std::vector<uint8_t>& file, int width, int height) {
  tjhandle handle = tjInitDecompress();
  if (!handle) return {};
  int w = 0, h = 0, subsampling = -1, colourspace = -1;
  std::vector<uint8_t> out;
  if (tjDecompressHeader3(handle, file.data(), file.size(), &w, &h, &subsampling, &colourspace) ==
          0 &&
      w == width && h == height && subsampling == TJSAMP_420) {
    out.resize(static_cast<size_t>(w) * h * 3);
    if (tjDecompress2(handle, file.data(), file.size(), out.data(), w, w * 3, h, TJPF_BGR,
                      TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT) != 0) {
      out.clear();
    }
  }
  tjDestroy(handle);
  return out;
}

// ffmpeg writes rows top first; they are turned into the source's bottom-up order.
std::vector<uint8_t> DecodeWithFfmpeg(const std::vector<uint8_t>& file, int width, int height) {
  char dir[] = "/tmp/tavix-jpeg-XXXXXX";
  if (!mkdtemp(dir)) return {};
  std::string path = std::string(dir) + "/picture.jpg";
  std::vector<uint8_t> raw;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    if (std::fclose(f) == 0 && written) {
      std::string command =
          "ffmpeg -nostdin -v error -i '" + path +
          "' -f rawvideo -pix_fmt bgr24 -sws_flags accurate_rnd+full_chroma_int -";
      if (FILE* pipe = popen(command.c_str(), "r")) {
        uint8_t buffer[65536];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
          raw.insert(raw.end(), buffer, buffer + n);
        if (pclose(pipe) != 0) raw.clear();
      }
    }
  }
  std::remove(path.c_str());
  rmdir(dir);
  const size_t row = static_cast<size_t>(width) * 3;
  if (raw.size() != row * height) return {};
  std::vector<uint8_t> flipped(raw.size());
  for (int y = 0; y < height; ++y)
    std::copy_n(raw.data() + y * row, row, flipped.data() + (height - 1 - y) * row);
  return flipped;
}

struct Case {
  Content content;
  int width, height;
  double min_psnr;  // dB, over all bytes
};

// What quality 100 loses here comes from two places: the chroma, sampled once per 2 x 2 pixels
// without averaging, and the transform's scale folded into whole-number divisors, which at
// quality 100 are up to 1.6 times the exact scale at the highest frequencies (1 for 0.61 in
// the corner). The synthetic picture's one-pixel checkerboards and colour edges suffer most.
const Case kCases[] = {
    {Content::kPhoto, 176, 144, 34.0},     {Content::kPhoto, 352, 288, 34.0},
    {Content::kPhoto, 360, 240, 34.0},     {Content::kPhoto, 720, 576, 34.0},
    {Content::kSynthetic, 176, 144, 23.0}, {Content::kSynthetic, 352, 288, 23.0},
    {Content::kSynthetic, 360, 240, 23.0}, {Content::kSynthetic, 720, 576, 23.0},
};

TEST(JpegDecode, LibjpegTurboAndFfmpegDecodeTheFilesCloseToTheSource) {
  media::JpegEncoder encoder;
  encoder.Init(100);
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << jpegtest::ContentName(c.content) << " " << c.width << "x" << c.height);
    auto picture = jpegtest::MakePicture(c.content, c.width, c.height);
    std::vector<uint8_t> file = jpegtest::EncodeWith(encoder, picture);
    ASSERT_FALSE(file.empty());

    std::vector<uint8_t> turbo = DecodeWithTurbo(file, c.width, c.height);
    ASSERT_EQ(turbo.size(), picture.pixels.size());
    double turbo_psnr = jpegtest::Psnr(turbo.data(), picture.pixels.data(), turbo.size());
    EXPECT_GE(turbo_psnr, c.min_psnr);

    std::vector<uint8_t> ffmpeg = DecodeWithFfmpeg(file, c.width, c.height);
    ASSERT_EQ(ffmpeg.size(), picture.pixels.size()) << "ffmpeg could not decode the file";
    double ffmpeg_psnr = jpegtest::Psnr(ffmpeg.data(), picture.pixels.data(), ffmpeg.size());
    EXPECT_GE(ffmpeg_psnr, c.min_psnr);
    // The two decoders differ only in their inverse transforms and chroma upsampling.
    EXPECT_GE(jpegtest::Psnr(ffmpeg.data(), turbo.data(), turbo.size()), 26.0);
    std::printf("  %-9s %3dx%-3d libjpeg-turbo %.2f dB, ffmpeg %.2f dB\n",
                jpegtest::ContentName(c.content), c.width, c.height, turbo_psnr, ffmpeg_psnr);
  }
}

// Luma alone, where nothing is subsampled, survives almost exactly at quality 100.
TEST(JpegDecode, GreyPictureSurvivesQuality100AlmostExactly) {
  auto picture = jpegtest::MakePicture(Content::kPhoto, 176, 144);
  for (size_t i = 0; i < picture.pixels.size(); i += 3) {
    picture.pixels[i + 1] = picture.pixels[i + 2] = picture.pixels[i];
  }
  media::JpegEncoder encoder;
  encoder.Init(100);
  std::vector<uint8_t> file = jpegtest::EncodeWith(encoder, picture);
  std::vector<uint8_t> turbo = DecodeWithTurbo(file, 176, 144);
  ASSERT_EQ(turbo.size(), picture.pixels.size());
  EXPECT_GE(jpegtest::Psnr(turbo.data(), picture.pixels.data(), turbo.size()), 45.0);
}

}  // namespace
