// Huffman coding of one block, the form every processor runs.
#include "media/jpeg/block_coder.h"

#include "media/jpeg/block_coder_inl.h"
#include "media/jpeg/jpeg_tables.h"

namespace media::jpeg {

void EncodeBlock(BitWriter& out, const int16_t* coefficients, int* last_dc,
                 const JpegHuffmanTable& dc, const JpegHuffmanTable& ac) {
  int16_t zigzag[64];
  uint64_t nonzero = 0;
  for (int k = 0; k < 64; ++k) {
    zigzag[k] = coefficients[kZigzagToNatural[k]];
    nonzero |= static_cast<uint64_t>(zigzag[k] != 0) << k;
  }
  CodeBlock(out, zigzag, nonzero, last_dc, dc, ac);
}

}  // namespace media::jpeg
