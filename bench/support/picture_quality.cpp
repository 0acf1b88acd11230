// PSNR and JPEG decoding with libjpeg-turbo.
#include "bench/support/picture_quality.h"

#include <turbojpeg.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>

namespace bench {

void SquaredError::Add(const uint8_t* original, const uint8_t* copy, size_t size) {
  uint64_t sum = 0;
  for (size_t i = 0; i < size; ++i) {
    // Widened to int first, so the difference may be negative. Its square is at most 255 * 255 =
    // 65025, and the integer sum over one call stays exact until it joins the double total.
    const int d = int{original[i]} - int{copy[i]};
    sum += static_cast<uint64_t>(d * d);
  }
  m_sum += static_cast<double>(sum);
  m_bytes += size;
}

double SquaredError::Psnr() const {
  // Tested before the sum, because without any bytes the sum is 0 as well and would pass for
  // identical pictures.
  if (m_bytes == 0) return 0;
  if (m_sum == 0) return std::numeric_limits<double>::infinity();
  // A mean squared error of 1 gives 10 log10(65025), about 48.13 dB.
  return 10.0 * std::log10(255.0 * 255.0 / (m_sum / static_cast<double>(m_bytes)));
}

bool DecodeJpegBottomUp(const uint8_t* jpeg, size_t length, int width, int height,
                        std::vector<uint8_t>* pixels, std::string* why) {
  tjhandle handle = tjInitDecompress();
  if (!handle) {
    *why = "libjpeg-turbo did not start";
    return false;
  }
  int w = 0, h = 0, subsampling = 0, colourspace = 0;
  // The header alone gives the size, so a picture of other dimensions is refused before `pixels`
  // is touched.
  bool ok = tjDecompressHeader3(handle, jpeg, static_cast<unsigned long>(length), &w, &h,
                                &subsampling, &colourspace) == 0;
  if (!ok) {
    *why = std::string("not a JPEG file: ") + tjGetErrorStr2(handle);
  } else if (w != width || h != height) {
    *why = "a JPEG of " + std::to_string(w) + "x" + std::to_string(h) + ", not " +
           std::to_string(width) + "x" + std::to_string(height);
    ok = false;
  } else {
    // The header has just matched width and height, so this holds the whole picture without row
    // padding: 176x144 takes 76032 bytes.
    pixels->assign(static_cast<size_t>(width) * height * 3, 0);
    // The accurate inverse DCT keeps the decoder's own rounding small, so that it adds little to
    // the error being measured.
    ok = tjDecompress2(handle, jpeg, static_cast<unsigned long>(length), pixels->data(), width,
                       width * 3, height, TJPF_BGR, TJFLAG_BOTTOMUP | TJFLAG_ACCURATEDCT) == 0;
    if (!ok) *why = std::string("undecodable JPEG: ") + tjGetErrorStr2(handle);
  }
  // Success and failure both come through here to free the handle. The error texts were copied
  // into `why` before, as tjGetErrorStr2 returns memory of the handle.
  tjDestroy(handle);
  return ok;
}

bool DecodeJpegFile(const std::string& path, int width, int height, std::vector<uint8_t>* pixels,
                    std::string* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *why = "cannot read " + path;
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  if (!DecodeJpegBottomUp(bytes.data(), bytes.size(), width, height, pixels, why)) {
    *why = path + ": " + *why;
    return false;
  }
  return true;
}

std::string PsnrText(double psnr) {
  // Psnr gives infinity only for a squared error of zero.
  if (std::isinf(psnr)) return "identical";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f dB", psnr);
  return text;
}

}  // namespace bench
