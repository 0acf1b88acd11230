// JpegEncoder: turns one decoded 24-bit picture into a baseline JFIF file held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/decoded_picture.h"
#include "media/planar_picture.h"

namespace media {

// A Huffman table ready for coding: code and code length by symbol, made from the counts per
// length (`bits`, index 0 unused) and the symbols in code order (`huffval`) that the DHT
// segment carries. A symbol the table does not hold has length 0.
struct JpegHuffmanTable {
  uint32_t code[256];
  uint8_t length[256];
  // For a symbol whose low four bits are the size of the value bits that follow it (every AC
  // symbol, and DC symbols, which are the size): the code shifted left by that size, and the
  // code length plus that size. The value bits are then simply or-ed in.
  struct Sized {
    uint32_t code;
    uint32_t length;
  } sized[256];
  uint8_t bits[17];
  uint8_t huffval[256];
  int count;  // symbols in huffval
};

// One encoder per session, used by the one thread that decodes that session's pictures; it
// keeps no state between pictures except its tables and scratch memory.
//
// Baseline JFIF, 4:2:0 (chroma taken from the top-left pixel of each 2 x 2 square), the
// standard tables scaled by the quality; snapshots always use quality 100.
class JpegEncoder {
 public:
  // Which form of the inner loops runs; both write the same bytes.
  enum class VectorCode { kAuto, kOff };

  // The Huffman tables, in the order of the DHT segments.
  enum HuffmanIndex { kDcLuminance = 0, kAcLuminance = 1, kDcChrominance = 2, kAcChrominance = 3 };

  // The eight per-sample products of the colour conversion: R, G, B to Y (the rounding half
  // folded into the blue table), R, G, B to Cb (the 128 offset and rounding folded into the
  // blue table, which also serves as R to Cr), G and B to Cr.
  enum ColourTable { kRy, kGy, kBy, kRcb, kGcb, kBcb, kGcr, kBcr };

  // Stores the quality (0 counts as 1, above 100 as 100) and builds every table. Must run
  // before Encode; it may run again to change the quality.
  void Init(int quality);

  // Encodes `width` x `height` pixels of a bottom-up blue-green-red picture (the first row in
  // memory is the bottom row of the picture) whose rows start `stride` bytes apart, into
  // `destination`, which holds `capacity` bytes. Returns 1 and sets *out_length to the file's
  // length, or returns 0 and sets *out_length to 0: before Init, without source or
  // destination, for a size outside 1..65535, for a source smaller than the rows it must
  // hold, or when the file does not fit in `capacity` (nothing is written past it).
  int Encode(const uint8_t* source, size_t source_size, size_t stride, uint8_t* destination,
             size_t capacity, int width, int height, size_t* out_length);

  // The same for a whole decoded picture.
  int Encode(const DecodedPicture& picture, uint8_t* destination, size_t capacity,
             size_t* out_length);

  // Encodes the decoder's own planes as they are: 4:2:0 chroma taken sample for sample, the
  // limited range widened to the full one, rows read bottom-up and repeated as
  // `picture.repeat` says (the file is picture.width x picture.ShownHeight()), upright like
  // Encode's files. For exports, where no picture is displayed; snapshots keep Encode. Returns
  // 0 and sets *out_length to 0 as Encode does, and also when a plane is missing, a stride is
  // narrower than its row or a plane smaller than the rows it must hold.
  int EncodePlanar(const PlanarPicture& picture, uint8_t* destination, size_t capacity,
                   size_t* out_length);

  // Vector code is used when the processor has it unless switched off (tests compare both).
  void SetVectorCode(VectorCode mode) { m_vectorCode = mode; }
  // True when Encode will take the vector road.
  bool UsesVectorCode() const;

  bool Initialised() const { return m_initialised; }
  int Quality() const { return m_quality; }
  uint32_t Scale() const { return m_scale; }
  // The quantisation values written to the DQT segments, natural order.
  const uint8_t* LuminanceTable() const { return m_luminanceTable; }
  const uint8_t* ChrominanceTable() const { return m_chrominanceTable; }
  // The divisors with the DCT's scale folded in, natural order.
  const uint16_t* LuminanceDivisors() const { return m_luminanceDivisors; }
  const uint16_t* ChrominanceDivisors() const { return m_chrominanceDivisors; }
  // The 256 products of one colour table, by sample value.
  const int32_t* ColourProducts(ColourTable table) const { return m_colourTables[table]; }
  const JpegHuffmanTable& Huffman(HuffmanIndex index) const { return m_huffman[index]; }

 private:
  bool m_initialised = false;
  uint16_t m_quality = 0;
  uint32_t m_scale = 0;
  int32_t m_colourTables[8][256] = {};
  uint16_t m_luminanceDivisors[64] = {};
  uint16_t m_chrominanceDivisors[64] = {};
  uint8_t m_luminanceTable[64] = {};
  uint8_t m_chrominanceTable[64] = {};
  JpegHuffmanTable m_huffman[4] = {};
  VectorCode m_vectorCode = VectorCode::kAuto;
  // The scan of a width x height picture whose unit rows `fill` provides.
  using FillUnitRow = void (*)(const void* source, bool vector, int unit_row, const void* planes);
  int EncodeScan(int width, int height, FillUnitRow fill, const void* source, uint8_t* destination,
                 size_t capacity, size_t* out_length);

  // Level-shifted samples of one row of units, reused from picture to picture.
  std::vector<int16_t> m_planes;
};

}  // namespace media
