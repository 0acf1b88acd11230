// Reads a video object layer header field by field, up to the scalability flag.
#include "media/flip/vol_info.h"

#include "media/flip/bit_source.h"
#include "media/flip/coded_values.h"

namespace media::flip {
namespace {

constexpr uint32_t kAspectExtended = 15;
constexpr uint32_t kShapeRectangular = 0;
constexpr size_t kVbvParameterBits = 15 + 1 + 15 + 1 + 15 + 1 + 3 + 11 + 1 + 15 + 1;
// Recorders send at most 720 x 576; a larger layer would only make the models large.
constexpr int kMaxSize = 2048;

// A quantiser matrix: up to 64 bytes, ended early by a zero.
void SkipMatrix(BitSource& bits) {
  for (int i = 0; i < 64 && !bits.Overrun(); ++i) {
    if (bits.Read(8) == 0) break;
  }
}

}  // namespace

std::optional<VolInfo> ReadVolInfo(const uint8_t* data, size_t size) {
  if (size < 4 || data[0] != 0 || data[1] != 0 || data[2] != 1 || (data[3] & 0xF0) != 0x20) {
    return std::nullopt;
  }
  BitSource bits(data, size);
  bits.Skip(32);
  bits.Skip(1);  // random_accessible_vol
  bits.Skip(8);  // video_object_type_indication
  uint32_t verId = 1;
  if (bits.Read(1) != 0) {  // is_object_layer_identifier
    verId = bits.Read(4);
    bits.Skip(3);
  }
  if (bits.Read(4) == kAspectExtended) bits.Skip(16);
  if (bits.Read(1) != 0) {  // vol_control_parameters
    bits.Skip(2 + 1);       // chroma_format, low_delay
    if (bits.Read(1) != 0) bits.Skip(kVbvParameterBits);
  }
  if (bits.Read(2) != kShapeRectangular) return std::nullopt;
  bits.Skip(1);
  const uint32_t resolution = bits.Read(16);
  bits.Skip(1);
  VolInfo vol;
  vol.timeIncrementBits = resolution > 1 ? BitsFor(resolution - 1) : 1;
  if (bits.Read(1) != 0) bits.Skip(static_cast<size_t>(vol.timeIncrementBits));  // fixed rate
  bits.Skip(1);
  const uint32_t width = bits.Read(13);
  bits.Skip(1);
  const uint32_t height = bits.Read(13);
  bits.Skip(1);
  if (bits.Read(1) != 0) return std::nullopt;                   // interlaced
  bits.Skip(1);                                                 // obmc_disable
  if (bits.Read(verId == 1 ? 1 : 2) != 0) return std::nullopt;  // sprite_enable
  if (bits.Read(1) != 0) {                                      // not_8_bit
    // Quantisers of another width than 5 bits are refused: the rewrite assumes 1..31.
    vol.quantBits = static_cast<int>(bits.Read(4));
    if (bits.Read(4) != 8 || vol.quantBits != 5) return std::nullopt;
  }
  if (bits.Read(1) != 0) {                    // quant_type
    if (bits.Read(1) != 0) SkipMatrix(bits);  // load_intra_quant_mat
    if (bits.Read(1) != 0) SkipMatrix(bits);  // load_nonintra_quant_mat
  }
  if (verId != 1 && bits.Read(1) != 0) return std::nullopt;  // quarter_sample
  if (bits.Read(1) == 0) return std::nullopt;                // complexity_estimation_disable
  vol.packets = bits.Read(1) == 0;                           // resync_marker_disable
  if (bits.Read(1) != 0) return std::nullopt;                // data_partitioned
  if (verId != 1) {
    if (bits.Read(1) != 0) return std::nullopt;  // newpred_enable
    if (bits.Read(1) != 0) return std::nullopt;  // reduced_resolution_vop_enable
  }
  if (bits.Read(1) != 0) return std::nullopt;  // scalability
  if (bits.Overrun()) return std::nullopt;
  if (width == 0 || height == 0 || width > kMaxSize || height > kMaxSize || height % 16 != 0) {
    return std::nullopt;
  }
  vol.width = static_cast<int>(width);
  vol.height = static_cast<int>(height);
  vol.mbWidth = (vol.width + 15) / 16;
  vol.mbHeight = vol.height / 16;
  return vol;
}

}  // namespace media::flip
