// PSNR of the bridge's encoder and of ffmpeg's MJPEG against the same decoded pictures.
#include "bench/bridge/mjpeg_quality.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "bench/bridge/ffmpeg_side.h"
#include "bench/support/child_process.h"
#include "bench/support/picture_quality.h"
#include "media/jpeg/jpeg_encoder.h"

namespace bench {

namespace {

// A file that cannot be opened reads as an empty string, not an error, so the caller must check
// the result.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The BT.601 luma of blue-green-red pixels, rounded.
void Luma(const uint8_t* bgr, size_t pixels, std::vector<uint8_t>* luma) {
  luma->resize(pixels);
  for (size_t i = 0; i < pixels; ++i) {
    // The weights add up to 1000 and the 500 rounds to nearest, so no result leaves the byte
    // range: white gives (255000 + 500) / 1000 = 255, pure blue (29070 + 500) / 1000 = 29.
    const uint8_t* p = bgr + i * 3;
    (*luma)[i] = static_cast<uint8_t>((114 * p[0] + 587 * p[1] + 299 * p[2] + 500) / 1000);
  }
}

}  // namespace

// Decodes the MPEG-4 once into a raw file that serves both sides as the reference, then walks it
// picture by picture. `figures` is written only after the last picture, so a failed call leaves it
// as it was.
bool CompareQuality(const std::string& mpeg4, const std::string& mjpeg, int width, int height,
                    int jpegQuality, const std::string& scratch, QualityFigures* figures,
                    std::string* why) {
  // The recorder codes pictures bottom row first, so the decoded rows in memory are already
  // those of a bottom-up bitmap, the form the bridge encodes from.
  const std::string raw = scratch + "/reference.bgr";
  ChildOptions o;
  o.argv = {"ffmpeg"};
  AppendWords(&o.argv, "-nostdin -loglevel error -i");
  o.argv.push_back(mpeg4);
  // Raw bgr24 output has no headers and no row padding, which is why picture k can be found at
  // byte k * frame.
  AppendWords(&o.argv, "-f rawvideo -pix_fmt bgr24 -y");
  o.argv.push_back(raw);
  o.stdoutPath = "/dev/null";
  o.stderrPath = scratch + "/reference.err";
  const std::optional<ChildEnd> end = RunChild(o, std::chrono::seconds(60), why);
  if (!end) return false;
  if (!end->Succeeded()) {
    *why = "ffmpeg could not decode " + mpeg4 + ": " + end->StatusText();
    return false;
  }
  const std::string reference = ReadAll(raw);
  // The pictures are in memory by now, and removing the file before the checks means that no
  // failure below leaves it behind.
  std::remove(raw.c_str());
  const size_t frame = static_cast<size_t>(width) * static_cast<size_t>(height) * 3;
  // A remainder means a wrong size or a cut-off file: at 352x288 a picture is 304128 bytes.
  // Refusing an empty reference also keeps `count` above zero for the division at the end.
  if (reference.empty() || reference.size() % frame != 0) {
    *why = "ffmpeg's decoding of " + mpeg4 + " is not whole pictures of " + std::to_string(width) +
           "x" + std::to_string(height);
    return false;
  }
  const size_t count = reference.size() / frame;
  const std::string stream = ReadAll(mjpeg);
  const std::vector<std::pair<size_t, size_t>> files = SplitMjpeg(stream);
  // Pictures are paired by index alone, so one missing picture would set every later one against
  // the wrong original.
  if (files.size() != count) {
    *why = "ffmpeg's MJPEG holds " + std::to_string(files.size()) + " pictures, the MPEG-4 " +
           std::to_string(count);
    return false;
  }

  media::JpegEncoder encoder;
  encoder.Init(jpegQuality);
  // The buffer is reused for each picture; `length`, not its size, tells how many bytes are valid.
  std::vector<uint8_t> jpeg(frame + 4096);
  std::vector<uint8_t> decoded;
  // Each sum runs over all pictures, so the PSNR comes from the pooled error and is not a mean of
  // per-picture values.
  SquaredError bridgeError, ffmpegError, bridgeLuma, ffmpegLuma;
  std::vector<uint8_t> originalY, copyY;
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  size_t bridgeBytes = 0;
  for (size_t k = 0; k < count; ++k) {
    const auto* original = reinterpret_cast<const uint8_t*>(reference.data() + k * frame);
    size_t length = 0;
    if (encoder.Encode(original, frame, static_cast<size_t>(width) * 3, jpeg.data(), jpeg.size(),
                       width, height, &length) != 1) {
      *why = "the JPEG encoder failed";
      return false;
    }
    bridgeBytes += length;
    if (!DecodeJpegBottomUp(jpeg.data(), length, width, height, &decoded, why)) return false;
    bridgeError.Add(original, decoded.data(), frame);
    Luma(original, pixels, &originalY);
    // `decoded` and `copyY` are shared by both sides, so the bridge's errors must be added before
    // ffmpeg's picture overwrites them. `originalY` stays valid for both.
    Luma(decoded.data(), pixels, &copyY);
    bridgeLuma.Add(originalY.data(), copyY.data(), pixels);
    const auto* file = reinterpret_cast<const uint8_t*>(stream.data() + files[k].first);
    if (!DecodeJpegBottomUp(file, files[k].second, width, height, &decoded, why)) return false;
    ffmpegError.Add(original, decoded.data(), frame);
    Luma(decoded.data(), pixels, &copyY);
    ffmpegLuma.Add(originalY.data(), copyY.data(), pixels);
  }
  figures->pictures = static_cast<long>(count);
  figures->bridgePsnr = bridgeError.Psnr();
  figures->bridgeBytesPerPicture = static_cast<double>(bridgeBytes) / static_cast<double>(count);
  figures->ffmpegPsnr = ffmpegError.Psnr();
  figures->bridgeLumaPsnr = bridgeLuma.Psnr();
  figures->ffmpegLumaPsnr = ffmpegLuma.Psnr();
  return true;
}

}  // namespace bench
