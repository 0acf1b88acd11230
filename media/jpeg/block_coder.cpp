// Huffman coding of one block, the form every processor runs.
#include "media/jpeg/block_coder.h"

#include "media/jpeg/block_coder_inl.h"
#include "media/jpeg/jpeg_tables.h"

namespace media::jpeg {

// Reorders each block to zigzag and marks its non-zero coefficients in a mask, so that CodeBlock
// can jump from one to the next across runs of zeros.
void EncodeBlock(BitWriter& out, const int16_t* coefficients, int* last_dc,
                 const JpegHuffmanTable& dc, const JpegHuffmanTable& ac) {
  int16_t zigzag[64];
  uint64_t nonzero = 0;
  for (int k = 0; k < 64; ++k) {
    zigzag[k] = coefficients[kZigzagToNatural[k]];
    // Widened before the shift because k reaches 63, beyond the bits of an int.
    nonzero |= static_cast<uint64_t>(zigzag[k] != 0) << k;
  }
  CodeBlock(out, zigzag, nonzero, last_dc, dc, ac);
}

void EncodeUnit(BitWriter& out, const int16_t (*blocks)[64], int* last_dc,
                const UnitTables& tables) {
  // Order matters: block 1 codes its DC against block 0's through the shared predictor.
  for (int b = 0; b < 4; ++b)
    EncodeBlock(out, blocks[b], &last_dc[0], *tables.dc_luma, *tables.ac_luma);
  EncodeBlock(out, blocks[4], &last_dc[1], *tables.dc_chroma, *tables.ac_chroma);
  EncodeBlock(out, blocks[5], &last_dc[2], *tables.dc_chroma, *tables.ac_chroma);
}

}  // namespace media::jpeg
