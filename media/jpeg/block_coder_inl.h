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

// Appends up to 63 bits, checked against the end when the block was not known to fit.
template <bool kChecked>
inline void PutBits(BitWriter& out, uint64_t bits, int count) {
  if constexpr (kChecked) {
    out.PutChecked(bits, count);
  } else {
    out.Put(bits, count);
  }
}

// Bits still to be written: the low `count` of `bits`.
struct Code {
  uint64_t bits;
  int count;
};

// The size category of a coefficient and the value bits that follow its code.
struct Symbol {
  uint32_t size;
  uint32_t value_bits;
};

// Codes the AC coefficients whose bits are set in `nonzero` (bit 0 clear) after `dc`, the DC
// code still to be written; `symbol(k)` gives zigzag[k]'s size and value bits. Codes are joined
// before they go to the writer: the DC with the first AC code, then AC codes two by two (at most 52
// bits), the EOB with the last of them.
template <bool kChecked, typename SymbolOf>
__attribute__((always_inline)) inline void CodeAc(BitWriter& out, Code dc, uint64_t nonzero,
                                                  const JpegHuffmanTable& ac, SymbolOf symbol) {
  const JpegHuffmanTable::Sized& eob = ac.sized[0x00];
  uint64_t bits = dc.bits;
  int count = dc.count;
  int last = 0;
  for (;;) {
    if (nonzero) {
      const int k = __builtin_ctzll(nonzero);
      nonzero &= nonzero - 1;
      int run = k - last - 1;
      last = k;
      if (__builtin_expect(run >= 16, 0)) {
        PutBits<kChecked>(out, bits, count);
        bits = 0;
        count = 0;
        for (; run >= 16; run -= 16) PutSized<kChecked>(out, ac.sized[0xF0], 0);
      }
      const Symbol s = symbol(k);
      const JpegHuffmanTable::Sized& second = ac.sized[run * 16 + s.size];
      bits = (bits << second.length) | second.code | s.value_bits;
      count += static_cast<int>(second.length);
    }
    if (!nonzero) {
      if (last != 63) {
        bits = (bits << eob.length) | eob.code;
        count += static_cast<int>(eob.length);
      }
      PutBits<kChecked>(out, bits, count);
      return;
    }
    PutBits<kChecked>(out, bits, count);
    const int k = __builtin_ctzll(nonzero);
    nonzero &= nonzero - 1;
    int run = k - last - 1;
    last = k;
    if (__builtin_expect(run >= 16, 0)) {
      for (; run >= 16; run -= 16) PutSized<kChecked>(out, ac.sized[0xF0], 0);
    }
    const Symbol s = symbol(k);
    const JpegHuffmanTable::Sized& first = ac.sized[run * 16 + s.size];
    bits = first.code | s.value_bits;
    count = static_cast<int>(first.length);
  }
}

// The DC code of a block with its value bits, not yet written: the difference from the
// previous block of the component. Updates the predictor.
inline Code DcCode(int dc, int* last_dc, const JpegHuffmanTable& table) {
  const int diff = dc - *last_dc;
  *last_dc = dc;
  const int size = MagnitudeBits(diff);
  const JpegHuffmanTable::Sized& code = table.sized[size];
  return {code.code | (size ? ValueBits(diff, size) : 0), static_cast<int>(code.length)};
}

template <bool kChecked>
inline void CodeBlockWith(BitWriter& writer, const int16_t* zigzag, uint64_t nonzero, int* last_dc,
                          const JpegHuffmanTable& dc, const JpegHuffmanTable& ac) {
  BitWriter out = writer;
  const Code dc_code = DcCode(zigzag[0], last_dc, dc);
  CodeAc<kChecked>(out, dc_code, nonzero & ~uint64_t{1}, ac, [zigzag](int k) {
    int value = zigzag[k];
    if (value > kMaxAcMagnitude) value = kMaxAcMagnitude;
    if (value < -kMaxAcMagnitude) value = -kMaxAcMagnitude;
    const int size = MagnitudeBits(value);
    return Symbol{static_cast<uint32_t>(size), ValueBits(value, size)};
  });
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
