// Turning MPEG-4 pictures upside down without decoding them: every picture is read to its
// levels and vectors, mirrored top to bottom and written again, losslessly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "media/flip/vol_info.h"

namespace media::flip {

enum class FlipResult {
  kFlipped,
  kNotCoded,     // a picture without data, copied as it is
  kUnsupported,  // a picture type that is not rewritten (bidirectional, sprite)
  kMalformed,    // the bits do not make a picture of the layer
  kNotWritable,  // the mirrored picture has no code (a quantiser jump, a level, a vector)
};

// Mirrors the one VOP whose start code begins at vop[0] and that runs to vop[size], and
// appends it to *out. On anything but kFlipped and kNotCoded, *out is as it was.
//
// A mirrored picture is the same picture for a decoder, rows in reverse order: macroblock row
// r becomes row rows - 1 - r, luma blocks 0 and 2, 1 and 3 change places, every vertical
// vector component and every level of odd vertical frequency changes sign. The decoder's
// predictions are formed again in the new order; AC prediction is left off.
FlipResult FlipVertical(const uint8_t* vop, size_t size, const VolInfo& vol,
                        std::vector<uint8_t>* out);

// One per stream, used by one thread: the bitstream of each picture (stream headers, if any,
// then the picture) mirrored. The layer header of the stream is remembered from the pictures
// that carry it.
//
// A picture that cannot be mirrored is not passed on as it was: it would mix orientations in
// the pictures that later ones are predicted from. It is dropped, and so is every picture up
// to the next intra picture that mirrors.
class VerticalFlipper {
 public:
  // Puts the mirrored bitstream of one picture into *out (replacing what it held). False, with
  // *out empty, when the picture is dropped.
  bool Flip(const uint8_t* data, size_t size, std::vector<uint8_t>* out);

  // Pictures dropped so far.
  uint32_t Dropped() const { return m_dropped; }
  // The result for the last picture that could not be mirrored itself (not one dropped only
  // for waiting on an intra picture); kFlipped before any.
  FlipResult LastFailure() const { return m_lastFailure; }

 private:
  bool Drop(std::vector<uint8_t>* out);

  std::optional<VolInfo> m_vol;
  bool m_layerRefused = false;
  bool m_waitForIntra = false;
  uint32_t m_dropped = 0;
  FlipResult m_lastFailure = FlipResult::kFlipped;
};

}  // namespace media::flip
