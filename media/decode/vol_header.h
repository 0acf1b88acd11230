// Finding and reading the MPEG-4 video object layer header, the part of the stream that
// announces the picture size and, on extended-header recorders, carries 40 extra bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace media {

// The extra field of extended-header streams: a 32-bit field, then an 8-bit field, directly
// after the marker bit that follows video_object_layer_height.
inline constexpr size_t kExtendedVolBits = 40;

// What the header says up to the marker bit after video_object_layer_height.
struct VolHeader {
  bool rectangular = false;  // only rectangular layers carry a size (and the extra bits)
  int width = 0;
  int height = 0;
  // Bit offset, from the first byte of the start code, of the bit after that marker; valid
  // when rectangular.
  size_t extensionBit = 0;
  // A layer of more than 8 bits per sample whose quantiser precision lies outside 3..9: the
  // decoder would read its quantisers with no bits at all and index its tables with them.
  bool badQuantPrecision = false;
};

// Reads the header whose start code (00 00 01 2x) begins at data[0]. Returns nothing when the
// bytes end before the size (and its markers) could be read. `extra_bits` after the size's
// marker belong to the recorder (extended-header streams), not to the layer.
std::optional<VolHeader> ParseVolHeader(const uint8_t* data, size_t size, size_t extra_bits = 0);

enum class StartCodeKind { kNone, kVol, kVop };

struct StartCode {
  StartCodeKind kind = StartCodeKind::kNone;
  size_t offset = 0;  // of the 00 00 01 prefix
};

// The first video object layer or video object plane start code in data[0..size). The decoder
// reads headers in this order, so a header found here is the next one it will act on.
StartCode FindVolOrVop(const uint8_t* data, size_t size);

// True when data[offset..offset+4) is a video object layer start code (00 00 01 20..2F).
bool IsVolStartCode(const uint8_t* data, size_t size, size_t offset);

}  // namespace media
