// Shared test code: the committed MPEG-4 clips, ffmpeg's own decoding of them, and picture
// comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavix_test {

using Bytes = std::vector<uint8_t>;

// A file under tests/data/.
std::string DataPath(const std::string& name);
Bytes ReadFileBytes(const std::string& path);

// Splits an MPEG-4 elementary stream into pictures: each piece ends before the next picture's
// start code, and the stream headers stay with the first picture.
std::vector<Bytes> SplitPictures(const Bytes& stream);

// ffmpeg's decoding of `path` as width x height blue-green-red pictures, top row first. Empty
// when ffmpeg cannot be run.
std::vector<Bytes> FfmpegPictures(const std::string& path, int width, int height);

// Peak signal-to-noise ratio of two pictures of equal size, in dB (99 when equal).
double Psnr(const uint8_t* a, const uint8_t* b, size_t size);

// A copy of a width x height picture of 3-byte pixels with its rows in reverse order.
Bytes FlipRows(const uint8_t* pixels, int width, int height);

}  // namespace tavix_test
