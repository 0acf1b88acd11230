// Opaque recorded pictures: a readable tag and a moving byte pattern.
#include "sim/playback/recorded_pictures.h"

#include <algorithm>

namespace sim::playback {

namespace {

// Makes repeatable test payloads from the request alone: a 15-byte tag, then a pattern. The size
// is fixed at construction, so concurrent calls share no changing state.
class OpaqueRecordedPictures : public RecordedPictures {
 public:
  explicit OpaqueRecordedPictures(size_t bytes) : m_bytes(std::max<size_t>(bytes, 15)) {}

  std::vector<uint8_t> Picture(const PictureRequest& r) override {
    std::vector<uint8_t> p(m_bytes);
    auto put16 = [&](size_t at, uint32_t v) {
      p[at] = static_cast<uint8_t>(v);
      p[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    p[0] = 'T';
    p[1] = 'V';
    p[2] = 'X';
    p[3] = 'P';
    put16(4, static_cast<uint32_t>(r.camera));
    put16(6, r.index);
    // The index goes out as two halves, low first: 65537 is written as 1 and 1.
    put16(8, r.index >> 16);
    put16(10, static_cast<uint32_t>(r.width));
    put16(12, static_cast<uint32_t>(r.height));
    p[14] = r.keyPicture ? 1 : 0;
    // Byte 20 is 20 in picture 0 and 21 in picture 1; the pattern repeats every 256 pictures.
    for (size_t i = 15; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i + r.index);
    return p;
  }

 private:
  const size_t m_bytes;
};

}  // namespace

std::unique_ptr<RecordedPictures> MakeOpaqueRecordedPictures(size_t bytes) {
  return std::make_unique<OpaqueRecordedPictures>(bytes);
}

}  // namespace sim::playback
