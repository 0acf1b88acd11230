// MakeOpaquePictureSource: frames of test bytes.
#include "sim/opaque_picture_source.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "live/byte_order.h"

namespace sim {

namespace {

// Builds numbered buffers of test bytes in place of coded pictures. NextFrame and StillPicture
// choose a kind and a size, and both go through Fill, which draws the running number from one
// atomic counter, so frames and stills share a single sequence. That counter is all that changes
// after construction, which lets several threads call in at once.
constexpr size_t kTagBytes = 16;

class OpaquePictureSource : public PictureSource {
 public:
  explicit OpaquePictureSource(size_t frame_bytes) : m_frameBytes(frame_bytes) {}

  std::vector<uint8_t> NextFrame(int camera, int width, int height) override {
    size_t size = m_frameBytes != 0 ? m_frameBytes : Area(width, height) / 8;
    return Fill("TVXF", camera, width, height, size);
  }

  std::vector<uint8_t> StillPicture(int camera, int width, int height) override {
    std::vector<uint8_t> picture = Fill("TVXS", camera, width, height, Area(width, height) / 4);
    // A JPEG's start and end markers around the test bytes, so that a reader that checks only
    // for them takes the picture; nothing inside decodes.
    if (picture.size() >= 4) {
      picture[0] = 0xFF;
      picture[1] = 0xD8;
      picture[picture.size() - 2] = 0xFF;
      picture[picture.size() - 1] = 0xD9;
    }
    return picture;
  }

 private:
  // Clamping both sides to 1..4096 keeps zero and negative sizes from wrapping in the cast. 176 x
  // 144 gives 25344, so a default frame has 3168 bytes.
  static size_t Area(int width, int height) {
    return static_cast<size_t>(std::clamp(width, 1, 4096)) *
           static_cast<size_t>(std::clamp(height, 1, 4096));
  }

  std::vector<uint8_t> Fill(const char* kind, int camera, int width, int height, size_t size) {
    uint32_t number = m_count.fetch_add(1, std::memory_order_relaxed);
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i + number);
    uint8_t tag[kTagBytes] = {};
    std::memcpy(tag, kind, 4);
    live::PutU32(tag + 4, static_cast<uint32_t>(camera));
    live::PutU32(tag + 8, number);
    live::PutU16(tag + 12, static_cast<uint16_t>(width));
    live::PutU16(tag + 14, static_cast<uint16_t>(height));
    // A shorter buffer takes just the front of the tag: 10 bytes hold the kind, the camera and
    // half of the number.
    std::memcpy(bytes.data(), tag, std::min(size, kTagBytes));
    return bytes;
  }

  size_t m_frameBytes;
  std::atomic<uint32_t> m_count{0};
};

}  // namespace

std::unique_ptr<PictureSource> MakeOpaquePictureSource(size_t frame_bytes) {
  return std::make_unique<OpaquePictureSource>(frame_bytes);
}

}  // namespace sim
