// The coding steps shared by the plain and the vector block coders. Everything here has
// internal linkage, so each coder's file gets its own copy compiled for its own processor.
#pragma once

#include <cstdint>

#include "media/jpeg/bit_writer.h"
#include "media/jpeg/block_coder.h"
#include "media/jpeg/jpeg_encoder.h"

namespace media::jpeg {
namespace {

// Number of bits of |value| (0 for 0).
inline int MagnitudeBits(int value) {
  unsigned magnitude = static_cast<unsigned>(value < 0 ? -value : value);
  return magnitude ? 32 - __builtin_clz(magnitude) : 0;
}

// The low `bits` bits that follow a size category: the value, or the value minus 1 when
// negative (its ones' complement).
inline uint32_t ValueBits(int value, int bits) {
  return static_cast<uint32_t>(value + (value >> 31)) & ((1u << bits) - 1);
}

// A code from a table of codes shifted by their sizes, or-ed with its value bits; at most
// 26 bits. Every byte is checked against the end when the block was not known to fit.
template <bool kChecked>
inline void PutSized(BitWriter& out, const JpegHuffmanTable::Sized& code, uint32_t value_bits) {
  if constexpr (kChecked) {
    out.PutChecked(code.code | value_bits, static_cast<int>(code.length));
  } else {
    out.Put(code.code | value_bits, static_cast<int>(code.length));
  }
}

// The DC difference from the previous block of the component; updates the predictor.
template <bool kChecked>
inline void CodeDc(BitWriter& out, int dc, int* last_dc, const JpegHuffmanTable& table) {
  const int diff = dc - *last_dc;
  *last_dc = dc;
  const int size = MagnitudeBits(diff);
  PutSized<kChecked>(out, table.sized[size], size ? ValueBits(diff, size) : 0);
}

template <bool kChecked>
inline void CodeBlockWith(BitWriter& writer, const int16_t* zigzag, uint64_t nonzero, int* last_dc,
                          const JpegHuffmanTable& dc, const JpegHuffmanTable& ac) {
  BitWriter out = writer;
  CodeDc<kChecked>(out, zigzag[0], last_dc, dc);
  nonzero &= ~uint64_t{1};
  int last = 0;
  while (nonzero) {
    const int k = __builtin_ctzll(nonzero);
    nonzero &= nonzero - 1;
    int run = k - last - 1;
    last = k;
    for (; run >= 16; run -= 16) {
      PutSized<kChecked>(out, ac.sized[0xF0], 0);
    }
    int value = zigzag[k];
    if (value > kMaxAcMagnitude) value = kMaxAcMagnitude;
    if (value < -kMaxAcMagnitude) value = -kMaxAcMagnitude;
    const int size = MagnitudeBits(value);
    PutSized<kChecked>(out, ac.sized[run * 16 + size], ValueBits(value, size));
  }
  if (last != 63) {
    PutSized<kChecked>(out, ac.sized[0x00], 0);
  }
  writer = out;
}

// Codes a block given in zigzag order; bit k of `nonzero` tells whether zigzag[k] is non-zero
// (bit 0 is ignored).
inline void CodeBlock(BitWriter& writer, const int16_t* zigzag, uint64_t nonzero, int* last_dc,
                      const JpegHuffmanTable& dc, const JpegHuffmanTable& ac) {
  if (writer.HasRoom(kBlockRoom)) {
    CodeBlockWith<false>(writer, zigzag, nonzero, last_dc, dc, ac);
  } else {
    // Close to the end of the destination every byte is checked.
    CodeBlockWith<true>(writer, zigzag, nonzero, last_dc, dc, ac);
  }
}

}  // namespace
}  // namespace media::jpeg
