// JPEG reading through libjpeg-turbo and the number-box comparison.
#include "tests/playback_export/picture_check.h"

#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>

#include "sim/camera/test_pattern.h"

namespace tavix_test {

// Decodes a JPEG to packed blue-green-red rows and scores such a picture against a freshly drawn
// camera pattern. A file is read whole into memory and handed to the in-memory decoder, which
// refuses an empty buffer, so an empty file fails just as an unreadable one does. The score needs
// no reference image on disk, because the expected pattern is drawn on each call.
bool DecodeJpegFile(const std::string& path, DecodedJpeg* picture) {
  std::vector<uint8_t> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  std::fclose(file);
  return DecodeJpegBytes(bytes, picture);
}

bool DecodeJpegBytes(const std::vector<uint8_t>& bytes, DecodedJpeg* picture) {
  if (bytes.empty()) return false;
  tjhandle handle = tjInitDecompress();
  if (!handle) return false;
  int subsampling = 0, colours = 0;
  // The header is read first because the pixel buffer is sized from it. Width and height may
  // therefore be filled in even when the decoding below fails, so the picture counts only when the
  // result is true.
  bool ok = tjDecompressHeader3(handle, bytes.data(), bytes.size(), &picture->width,
                                &picture->height, &subsampling, &colours) == 0;
  if (ok) {
    picture->pixels.assign(static_cast<size_t>(picture->width) * picture->height * 3, 0);
    ok = tjDecompress2(handle, bytes.data(), bytes.size(), picture->pixels.data(), picture->width,
                       0, picture->height, TJPF_BGR, 0) == 0;
  }
  tjDestroy(handle);
  return ok;
}

double NumberBoxDifference(const DecodedJpeg& picture, int width, int height, int rowRepeat,
                           int camera, bool flipped) {
  std::vector<uint8_t> pattern(static_cast<size_t>(width) * height * 3);
  // The box and its digits do not depend on the frame or the clock.
  sim::DrawTestPattern(pattern.data(), width, height, camera, 0, "00:00:00");
  const sim::PatternLayout layout = sim::LayoutFor(width, height);
  // A picture of the wrong size scores 1e9, which fails an upper limit and keeps the loops below
  // from reading outside its pixels.
  if (picture.width != width || picture.height != height * rowRepeat) return 1e9;
  uint64_t sum = 0, count = 0;
  for (int y = layout.boxTop; y < layout.boxBottom; ++y) {
    // Only the pattern's row is mirrored; the box keeps its place in the picture. With height 288,
    // row 10 is compared with pattern row 277.
    const int source = flipped ? height - 1 - y : y;
    for (int repeat = 0; repeat < rowRepeat; ++repeat) {
      // With rowRepeat 2, recorded row 10 is looked for in picture rows 20 and 21, and both count
      // towards the mean.
      const uint8_t* got =
          picture.pixels.data() + (static_cast<size_t>(y) * rowRepeat + repeat) * width * 3;
      const uint8_t* want = pattern.data() + static_cast<size_t>(source) * width * 3;
      for (int x = layout.boxLeft * 3; x < layout.boxRight * 3; ++x) {
        sum += static_cast<uint64_t>(std::abs(got[x] - want[x]));
        ++count;
      }
    }
  }
  return count ? static_cast<double>(sum) / count : 1e9;
}

}  // namespace tavix_test
