// Huffman coding of one quantised 8 x 8 block into the scan.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/jpeg/bit_writer.h"
#include "media/jpeg/jpeg_encoder.h"

namespace media::jpeg {

// The largest AC magnitude the baseline tables can code (ten bits). The transform's rounding
// could in theory push a coefficient of an extreme 8-bit pattern just past it; such a value
// is held at the limit so that the file stays decodable.
inline constexpr int kMaxAcMagnitude = 1023;

// Room for the longest block: the DC and 63 ten-bit coefficients of at most 26 bits each,
// every byte stuffed, and the eight bytes a full word is stored with.
inline constexpr size_t kBlockRoom = 512;

// Codes the DC difference from *last_dc (then updated) and the AC coefficients in zigzag
// order, with runs of zeros, ZRL for each whole sixteen and EOB when the block ends in zeros.
// `coefficients` is in natural order.
void EncodeBlock(BitWriter& out, const int16_t* coefficients, int* last_dc,
                 const JpegHuffmanTable& dc, const JpegHuffmanTable& ac);

// The Huffman tables of a scan: luma blocks use the first two, Cb and Cr the others.
struct UnitTables {
  const JpegHuffmanTable* dc_luma;
  const JpegHuffmanTable* ac_luma;
  const JpegHuffmanTable* dc_chroma;
  const JpegHuffmanTable* ac_chroma;
};

// Codes the six blocks of a unit as EncodeBlock does: four of luma with last_dc[0], then Cb
// and Cr with last_dc[1] and last_dc[2].
void EncodeUnit(BitWriter& out, const int16_t (*blocks)[64], int* last_dc,
                const UnitTables& tables);

#if defined(__x86_64__)
// The same with AVX2 (and BMI1 and BMI2, which processors with AVX2 have) for coefficients
// already in zigzag order, as TransformUnitAvx2 leaves them; identical bits.
void EncodeBlockAvx2(BitWriter& out, const int16_t* zigzag, int* last_dc,
                     const JpegHuffmanTable& dc, const JpegHuffmanTable& ac);

// EncodeUnit for blocks in zigzag order with AVX2, the writer held in registers throughout.
void EncodeUnitAvx2(BitWriter& out, const int16_t (*blocks)[64], int* last_dc,
                    const UnitTables& tables);
#endif

}  // namespace media::jpeg
