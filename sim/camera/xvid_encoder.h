// One libxvidcore encoder: a camera's pictures at one size, key frame first, then P-frames.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sim {

class XvidEncoder {
 public:
  // Row order of the pictures handed to Encode, all top row first in memory; kBottomUp makes
  // the encoder start each picture with its bottom row.
  enum class Order { kTopDown, kBottomUp };

  // A fixed quantiser (2..31) and at most keyInterval frames from one key frame to the next.
  // Returns nothing when libxvidcore cannot create the encoder.
  static std::unique_ptr<XvidEncoder> Create(int width, int height, int quantiser, int keyInterval);
  ~XvidEncoder();
  XvidEncoder(const XvidEncoder&) = delete;
  XvidEncoder& operator=(const XvidEncoder&) = delete;

  // Encodes one width x height blue-green-red picture (rows width * 3 bytes apart, top row
  // first in memory). Every key frame starts with the stream headers, so a viewer can join at
  // any key frame. Returns the bitstream, empty on failure.
  std::vector<uint8_t> Encode(const uint8_t* pixels, Order order, bool* keyFrame = nullptr);

  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  XvidEncoder() = default;

  void* m_handle = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_quantiser = 4;
  std::vector<uint8_t> m_buffer;
  std::vector<uint8_t> m_headers;  // everything before the first picture of the stream
};

}  // namespace sim
