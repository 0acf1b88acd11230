// The two row loops of the smooth stretch, in a plain form and an AVX2 form that give the same
// bytes: blending two rows into one, and scaling one row across.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Where each destination column of a row scaled across takes its pixels: the source pixel
// at or left of the point under its centre, the next one, and the next one's weight in
// 256ths. Built once per stretch, used for every source row.
struct AcrossPlan {
  size_t columns = 0;
  std::vector<int> first;       // byte offset of the left pixel in the source row
  std::vector<int> second;      // byte offset of the right pixel (the left one at the edges)
  std::vector<uint8_t> weight;  // of the right pixel, 0..255
  std::vector<uint16_t> byteWeight;  // the weight of each destination byte, for the plain form

  // The AVX2 form's view of the same columns, in pieces of 8 destination bytes: each piece
  // reads 16 bytes of the source row from `pieceStart`, picks its pairs of bytes with
  // `pieceShuffle` and weighs them with `pieceWeights` (left, right; in 256ths). Empty when
  // some piece's pixels lie further apart than 16 bytes (a picture made much smaller), which
  // leaves the plain form.
  std::vector<int> pieceStart;
  std::vector<uint8_t> pieceShuffle;  // 16 per piece
  std::vector<uint8_t> pieceWeights;  // 16 per piece
};

// The source pixel at or left of destination column i's centre (of n columns over a source
// of m pixels) and the distance past it in 256ths; past either end the outer pixel is taken
// whole (weight 0).
struct Tap {
  int index;
  int weight;  // of the next pixel, 0..255
};
Tap SourceTap(int64_t i, int64_t n, int64_t m);

// The plan for destination columns [left, left + columns) of a destination `w` wide starting
// at `x`, over a source row of `sourceWidth` pixels.
void PlanAcross(AcrossPlan* plan, int64_t left, size_t columns, int64_t x, int64_t w,
                int sourceWidth);

// Bytes a source row handed to the across loops must have readable past its last pixel.
inline constexpr size_t kAcrossSourcePadding = 32;

struct StretchRowLoops {
  // dst[k] = (upper[k] * (256 - weight) + lower[k] * weight + 128) >> 8 for k < n; weight
  // 0..255. Writes dst[0..n) only.
  void (*blendRows)(uint8_t* dst, const uint8_t* upper, const uint8_t* lower, size_t n, int weight);
  // One source row scaled across: byte k of column c is the blend, as blendRows has it, of the
  // bytes at first[c] + k and second[c] + k with weight[c]. `source` is readable
  // kAcrossSourcePadding bytes past the row. Writes dst[0..plan.columns * 3) only.
  void (*across)(uint8_t* dst, const uint8_t* source, const AcrossPlan& plan);
};

// The plain loops, on every processor.
const StretchRowLoops& PlainRowLoops();
// The AVX2 loops; null when the processor has no AVX2.
const StretchRowLoops* Avx2RowLoops();
// The fastest loops this processor has.
const StretchRowLoops& BestRowLoops();

}  // namespace platform
