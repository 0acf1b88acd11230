// Reading exported JPEG files and comparing them with the synthetic camera's pattern.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavix_test {

// A picture decoded by libjpeg-turbo: blue, green, red, the top row first.
struct DecodedJpeg {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// False when the file cannot be read or libjpeg-turbo rejects it.
bool DecodeJpegFile(const std::string& path, DecodedJpeg* picture);
// The same for a file held in memory.
bool DecodeJpegBytes(const std::vector<uint8_t>& bytes, DecodedJpeg* picture);

// The mean absolute difference, over the camera-number box of `camera` (0-based) and every
// colour, between `picture` and the synthetic camera's own pattern of a `width` x `height`
// recording. The picture may hold each recorded row `rowRepeat` times (field recordings shown
// with their lines doubled). `flipped` compares with the pattern upside down instead.
double NumberBoxDifference(const DecodedJpeg& picture, int width, int height, int rowRepeat,
                           int camera, bool flipped);

}  // namespace tavix_test
