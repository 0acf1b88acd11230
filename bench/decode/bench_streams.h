// The MPEG-4 streams the decoding benchmark runs on: the synthetic camera's test pattern
// encoded by libxvidcore at a low and a high bit rate, and ffmpeg's moving test picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct BenchStream {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::vector<uint8_t>> pictures;  // one coded picture each, headers included
  size_t Bytes() const;
};

// `pictures` pictures of the test pattern, a key picture every 25, with a fixed quantiser.
// With `noise` each pixel of each picture gets up to that much random brightness added, as a
// camera's sensor adds it, which keeps every picture expensive to code. Nothing, with `why`
// set, when libxvidcore cannot encode.
std::optional<BenchStream> TestPatternStream(int width, int height, int quantiser, int noise,
                                             int pictures, std::string* why);

// ffmpeg's testsrc2 coded by ffmpeg's own MPEG-4 encoder at quantiser `quantiser`, cut into
// pictures. Nothing, with `why` set, when ffmpeg is not installed or fails.
std::optional<BenchStream> FfmpegStream(int width, int height, int quantiser, int pictures,
                                        const std::string& scratchFolder, std::string* why);

// Cuts an MPEG-4 elementary stream into pictures: each piece ends where the start code after
// a video object plane begins, so headers before a picture travel with it.
std::vector<std::vector<uint8_t>> SplitPictures(const std::vector<uint8_t>& stream);

}  // namespace bench
