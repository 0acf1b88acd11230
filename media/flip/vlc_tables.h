// The variable-length codes of the MPEG-4 macroblock layer: macroblock type and chroma pattern,
// luma pattern, intra DC sizes, motion codes and the run-level codes of the coefficients.
#pragma once

#include <cstdint>

#include "media/flip/bit_sink.h"
#include "media/flip/bit_source.h"

namespace media::flip {

// One table of short codes, each standing for a small value.
enum class CodeTable {
  kIntraMcbpc,    // values 0..3: intra with that chroma pattern, 4..7: intra with a quantiser step
  kInterMcbpc,    // value macroblock type * 4 + chroma pattern (types 0..4)
  kCbpy,          // the luma pattern of an intra macroblock (inter ones code 15 - pattern)
  kDcSizeLuma,    // 0..12
  kDcSizeChroma,  // 0..12
  kMotionCode,    // the magnitude 0..32; a sign bit follows every code but zero's
};

inline constexpr int kMcbpcStuffingIntra = 8;
inline constexpr int kMcbpcStuffingInter = 20;

// The value of the code at the reader, taken; -1 when the bits match no code.
int ReadCode(BitSource& bits, CodeTable table);
// Appends the code of `value`; false when the table has none.
bool WriteCode(BitSink& bits, CodeTable table, int value);

// One coefficient event of a block: `run` zeros in scan order, then `level`, and whether it is
// the block's last non-zero coefficient.
struct CoefficientEvent {
  bool last = false;
  int run = 0;
  int level = 0;
};

enum class BlockKind { kIntra, kInter };

// Reads one event, with the three escape forms. False when the bits match no code.
bool ReadCoefficient(BitSource& bits, BlockKind kind, CoefficientEvent* event);
// Writes one event in its shortest form; false when the level is zero or beyond the fixed-
// length escape's 12 bits.
bool WriteCoefficient(BitSink& bits, BlockKind kind, const CoefficientEvent& event);

}  // namespace media::flip
