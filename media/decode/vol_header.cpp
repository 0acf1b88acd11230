// Reads the fields of a video object layer header that come before its picture size.
#include "media/decode/vol_header.h"

#include "media/decode/bit_reader.h"

namespace media {
namespace {

constexpr uint32_t kShapeRectangular = 0;
constexpr uint32_t kShapeBinaryOnly = 2;
constexpr uint32_t kShapeGrayscale = 3;
constexpr uint32_t kAspectExtended = 15;
// first_half_bit_rate .. latter_half_vbv_occupancy with their five markers.
constexpr size_t kVbvParameterBits = 15 + 1 + 15 + 1 + 15 + 1 + 3 + 11 + 1 + 15 + 1;

// Bits of vop_time_increment: enough for resolution - 1, at least one.
int TimeIncrementBits(uint32_t resolution) {
  uint32_t value = resolution > 0 ? resolution - 1 : 0;
  int bits = 0;
  while (value != 0) {
    value >>= 1;
    ++bits;
  }
  return bits < 1 ? 1 : bits;
}

}  // namespace

bool IsVolStartCode(const uint8_t* data, size_t size, size_t offset) {
  return offset <= size && size - offset >= 4 && data[offset] == 0 && data[offset + 1] == 0 &&
         data[offset + 2] == 1 && (data[offset + 3] & 0xF0) == 0x20;
}

StartCode FindVolOrVop(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 4 <= size; ++i) {
    if (data[i + 2] > 1) {
      i += 2;  // no start code prefix can begin at i, i + 1 or i + 2
      continue;
    }
    if (data[i] != 0 || data[i + 1] != 0 || data[i + 2] != 1) continue;
    const uint8_t code = data[i + 3];
    if ((code & 0xF0) == 0x20) return {StartCodeKind::kVol, i};
    if (code == 0xB6) return {StartCodeKind::kVop, i};
  }
  return {};
}

std::optional<VolHeader> ParseVolHeader(const uint8_t* data, size_t size, size_t extra_bits) {
  if (!IsVolStartCode(data, size, 0)) return std::nullopt;
  BitReader bits(data, size);
  uint32_t v = 0;
  bits.Skip(32);  // video_object_layer_start_code
  bits.Skip(1);   // random_accessible_vol
  bits.Skip(8);   // video_object_type_indication
  uint32_t verId = 1;
  if (!bits.Read(1, &v)) return std::nullopt;  // is_object_layer_identifier
  if (v != 0) {
    if (!bits.Read(4, &verId) || !bits.Skip(3)) return std::nullopt;  // verid, priority
  }
  uint32_t aspect = 0;
  if (!bits.Read(4, &aspect)) return std::nullopt;
  if (aspect == kAspectExtended && !bits.Skip(16)) return std::nullopt;  // par_width, par_height
  if (!bits.Read(1, &v)) return std::nullopt;                            // vol_control_parameters
  if (v != 0) {
    bits.Skip(2);                                // chroma_format
    bits.Skip(1);                                // low_delay
    if (!bits.Read(1, &v)) return std::nullopt;  // vbv_parameters
    if (v != 0 && !bits.Skip(kVbvParameterBits)) return std::nullopt;
  }
  uint32_t shape = 0;
  if (!bits.Read(2, &shape)) return std::nullopt;
  if (shape == kShapeGrayscale && verId != 1 && !bits.Skip(4)) return std::nullopt;
  bits.Skip(1);  // marker
  uint32_t resolution = 0;
  if (!bits.Read(16, &resolution)) return std::nullopt;
  bits.Skip(1);                                // marker
  if (!bits.Read(1, &v)) return std::nullopt;  // fixed_vop_rate
  if (v != 0 && !bits.Skip(TimeIncrementBits(resolution))) return std::nullopt;

  VolHeader header;
  if (shape == kShapeBinaryOnly || shape != kShapeRectangular) return header;
  uint32_t width = 0;
  uint32_t height = 0;
  if (!bits.Skip(1) || !bits.Read(13, &width) || !bits.Skip(1) || !bits.Read(13, &height) ||
      !bits.Skip(1)) {
    return std::nullopt;
  }
  header.rectangular = true;
  header.width = static_cast<int>(width);
  header.height = static_cast<int>(height);
  header.extensionBit = bits.Position();
  // interlaced, obmc_disable, then sprite_enable; a layer with sprites carries their fields
  // before not_8_bit and is left to the decoder.
  uint32_t sprite = 0, not8Bit = 0, precision = 0;
  if (!bits.Skip(extra_bits) || !bits.Skip(2) || !bits.Read(verId == 1 ? 1 : 2, &sprite) ||
      sprite != 0 || !bits.Read(1, &not8Bit) || not8Bit == 0 || !bits.Read(4, &precision)) {
    return header;
  }
  header.badQuantPrecision = precision < 3 || precision > 9;
  return header;
}

}  // namespace media
