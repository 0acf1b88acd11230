// Fuzzes VerticalFlipper::Flip with a sequence of pictures of one stream, checking that a
// dropped picture leaves nothing behind and that every picture it passes on reads again as a
// well-formed picture of the stream's layer.
//
// Input: pictures, each a 16-bit little-endian length followed by that many bytes (stream
// headers and a VOP, as the simulator's encoder makes them).
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "media/flip/flip_vertical.h"
#include "media/flip/vol_info.h"

namespace {

size_t NextStartCode(const std::vector<uint8_t>& data, size_t from) {
  for (size_t i = from; i + 3 <= data.size(); ++i) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) return i;
  }
  return data.size();
}

}  // namespace

// Walks the start codes of `bits`, keeping *vol up to date from the layer headers and calling
// `picture` on each picture with the layer in force.
template <typename OnPicture>
void Walk(const std::vector<uint8_t>& bits, std::optional<media::flip::VolInfo>* vol,
          OnPicture picture) {
  for (size_t unit = NextStartCode(bits, 0); unit < bits.size();) {
    const size_t end = NextStartCode(bits, unit + 3);
    const uint8_t* bytes = bits.data() + unit;
    if (end - unit >= 4 && (bytes[3] & 0xF0) == 0x20) {
      *vol = media::flip::ReadVolInfo(bytes, end - unit);
    }
    if (end - unit >= 4 && bytes[3] == 0xB6) picture(bytes, end - unit, *vol);
    unit = end;
  }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  media::flip::VerticalFlipper flipper;
  // The layer in force before each picture: a dropped picture's layer header holds on too.
  std::optional<media::flip::VolInfo> before;
  std::vector<uint8_t> picture;
  std::vector<uint8_t> out;
  std::vector<uint8_t> again;
  size_t at = 0;
  uint32_t dropped = 0;
  while (at + 2 <= size) {
    const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    at += 2;
    // Exactly the picture: a read beyond it is one AddressSanitizer sees.
    picture.assign(data + at, data + at + length);
    at += length;
    if (!flipper.Flip(picture.data(), picture.size(), &out)) {
      if (!out.empty() || flipper.Dropped() != ++dropped) std::abort();
    } else {
      std::optional<media::flip::VolInfo> vol = before;
      Walk(out, &vol,
           [&](const uint8_t* bytes, size_t n, const std::optional<media::flip::VolInfo>& layer) {
             if (!layer) std::abort();
             again.clear();
             if (media::flip::FlipVertical(bytes, n, *layer, &again) ==
                 media::flip::FlipResult::kMalformed) {
               std::abort();
             }
           });
    }
    Walk(picture, &before,
         [](const uint8_t*, size_t, const std::optional<media::flip::VolInfo>&) {});
  }
  return 0;
}
