// A libxvidcore decoder that gives each picture as its three sample planes, for comparing
// pictures sample by sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace flip_test {

struct Planes {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> y, u, v;  // width x height, and half that each way

  // The same picture with its rows in reverse order.
  Planes Mirrored() const;
};

class PlanarDecoder {
 public:
  PlanarDecoder(int width, int height);
  ~PlanarDecoder();
  PlanarDecoder(const PlanarDecoder&) = delete;
  PlanarDecoder& operator=(const PlanarDecoder&) = delete;

  // Decodes one picture's bitstream (headers first when it has them). False when libxvidcore
  // made no picture of it.
  bool Decode(const std::vector<uint8_t>& bitstream, Planes* out);

 private:
  void* m_handle = nullptr;
  int m_width;
  int m_height;
};

// Peak signal-to-noise ratio of b against a over all three planes, in dB (99 when equal).
double Psnr(const Planes& a, const Planes& b);
// The largest difference of any sample.
int MaxDifference(const Planes& a, const Planes& b);

}  // namespace flip_test
