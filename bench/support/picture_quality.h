// Picture quality of lossy copies: squared error summed over many pictures, as PSNR, and
// JPEG files decoded by libjpeg-turbo for the comparison.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Adds up the squared differences of every byte of pictures against their originals, so that
// a PSNR can be given for a whole set of pictures.
class SquaredError {
 public:
  // Both spans hold `size` bytes.
  void Add(const uint8_t* original, const uint8_t* copy, size_t size);
  size_t Bytes() const { return m_bytes; }
  // 10 log10(255^2 / mean squared error) in dB; infinity for identical bytes, 0 before Add.
  double Psnr() const;

 private:
  double m_sum = 0;
  size_t m_bytes = 0;
};

// Decodes a JPEG file into width x height blue-green-red pixels, rows width * 3 bytes
// apart, the bottom row first in memory (the layout of the decoded pictures). False, with
// `why` set, when it is no JPEG or not of that size.
bool DecodeJpegBottomUp(const uint8_t* jpeg, size_t length, int width, int height,
                        std::vector<uint8_t>* pixels, std::string* why);

// The same for a file.
bool DecodeJpegFile(const std::string& path, int width, int height, std::vector<uint8_t>* pixels,
                    std::string* why);

// "48.31 dB", or "identical".
std::string PsnrText(double psnr);

}  // namespace bench
