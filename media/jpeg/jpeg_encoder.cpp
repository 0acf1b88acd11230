// JpegEncoder::Encode: the headers, then the picture unit by unit, then EOI.
#include "media/jpeg/jpeg_encoder.h"

#include "media/jpeg/bit_writer.h"
#include "media/jpeg/block_coder.h"
#include "media/jpeg/fetch_planes.h"
#include "media/jpeg/forward_dct.h"
#include "media/jpeg/jpeg_markers.h"
#include "media/jpeg/sample_planes.h"

namespace media {
namespace {

bool ProcessorHasAvx2() {
  // The vector coder also uses the BMI1 and BMI2 bit instructions; processors with AVX2 have
  // them, but a virtual machine may announce them separately.
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                          __builtin_cpu_supports("bmi2");
  // The static is set on the first call, so the processor is asked once and later pictures reuse
  // the answer.
  return has;
#else
  return false;
#endif
}

// The two later stages of a unit, in the form the processor runs best; the first (filling a
// row of units) depends on the source.
struct Stages {
  void (*transform)(const jpeg::UnitRowPlanes&, int, const jpeg::QuantDivisors&,
                    const jpeg::QuantDivisors&, jpeg::UnitCoefficients*);
  // The int pointer is the caller's three DC predictors, carried from one unit to the next.
  void (*code)(jpeg::BitWriter&, const int16_t (*)[64], int*, const jpeg::UnitTables&);
};

// Both stages switch together on one flag, which must come from UsesVectorCode: passing true on a
// processor without AVX2 would run instructions it lacks.
Stages ChooseStages(bool vector) {
#if defined(__x86_64__)
  if (vector) return {jpeg::TransformUnitAvx2, jpeg::EncodeUnitAvx2};
#else
  (void)vector;
#endif
  return {jpeg::TransformUnit, jpeg::EncodeUnit};
}

// What FillFromPacked needs behind its untyped pointer; the encoder is there for its colour
// tables, which only the scalar conversion reads.
struct PackedSource {
  const JpegEncoder* encoder;
  jpeg::SourcePicture picture;
};

// `source` must point to a PackedSource and `planes` to a UnitRowPlanes. The casts cannot check
// this, so each fill function has to be paired with its own source type in the EncodeScan call.
void FillFromPacked(const void* source, bool vector, int unit_row, const void* planes) {
  const auto& packed = *static_cast<const PackedSource*>(source);
  const auto& rows = *static_cast<const jpeg::UnitRowPlanes*>(planes);
#if defined(__x86_64__)
  if (vector) return jpeg::ConvertUnitRowAvx2(packed.picture, unit_row, rows);
#else
  (void)vector;
#endif
  jpeg::ConvertUnitRow(*packed.encoder, packed.picture, unit_row, rows);
}

void FillFromPlanes(const void* source, bool vector, int unit_row, const void* planes) {
  const auto& picture = *static_cast<const PlanarPicture*>(source);
  const auto& rows = *static_cast<const jpeg::UnitRowPlanes*>(planes);
#if defined(__x86_64__)
  if (vector) return jpeg::FetchUnitRowAvx2(picture, unit_row, rows);
#else
  (void)vector;
#endif
  jpeg::FetchUnitRow(picture, unit_row, rows);
}

// True when `size` bytes hold `rows` rows of `row_bytes` bytes, `stride` apart.
bool HoldsRows(size_t size, size_t stride, size_t row_bytes, size_t rows) {
  // Without this, rows - 1 would wrap round to a huge count.
  if (rows == 0) return true;
  // The last row needs only its own bytes, not a full stride. With row_bytes 15, stride 16 and 3
  // rows, 47 bytes pass (32 / 16 = 2) and 46 fail (31 / 16 = 1). Dividing avoids a product that
  // could overflow; stride must not be zero, which the callers' stride checks ensure.
  return size >= row_bytes && (size - row_bytes) / stride >= rows - 1;
}

}  // namespace

bool JpegEncoder::UsesVectorCode() const {
  return m_vectorCode == VectorCode::kAuto && ProcessorHasAvx2();
}

int JpegEncoder::Encode(const DecodedPicture& picture, uint8_t* destination, size_t capacity,
                        size_t* out_length) {
  return Encode(picture.pixels.data(), picture.pixels.size(), static_cast<size_t>(picture.Stride()),
                destination, capacity, picture.width, picture.height, out_length);
}

int JpegEncoder::Encode(const uint8_t* source, size_t source_size, size_t stride,
                        uint8_t* destination, size_t capacity, int width, int height,
                        size_t* out_length) {
  if (!out_length) return 0;
  *out_length = 0;
  if (!m_initialised || !source || !destination) return 0;
  // The frame header stores each dimension in 16 bits.
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return 0;
  const size_t row_bytes = static_cast<size_t>(width) * 3;
  // Must come before HoldsRows, which divides by stride.
  if (stride < row_bytes) return 0;
  // The top row of the picture is the last one in memory.
  if (!HoldsRows(source_size, stride, row_bytes, static_cast<size_t>(height))) return 0;
  const PackedSource packed = {this, {source, stride, width, height}};
  return EncodeScan(width, height, FillFromPacked, &packed, destination, capacity, out_length);
}

int JpegEncoder::EncodePlanar(const PlanarPicture& picture, uint8_t* destination, size_t capacity,
                              size_t* out_length) {
  if (!out_length) return 0;
  *out_length = 0;
  if (!m_initialised || !picture.y || !picture.cb || !picture.cr || !destination) return 0;
  const int width = picture.width;
  const int height = picture.height;
  // The file's height counts the repeated rows, so that is what must fit 16 bits; the plane checks
  // below use the stored height.
  if (width < 1 || height < 1 || width > 65535 || picture.ShownHeight() > 65535) return 0;
  // Odd sizes round up: a width of 5 has 3 chroma samples.
  const size_t chroma_width = static_cast<size_t>(width + 1) / 2;
  const size_t chroma_rows = static_cast<size_t>(height + 1) / 2;
  if (picture.yStride < static_cast<size_t>(width) || picture.chromaStride < chroma_width) {
    return 0;
  }
  if (!HoldsRows(picture.ySize, picture.yStride, static_cast<size_t>(width),
                 static_cast<size_t>(height)) ||
      !HoldsRows(picture.cbSize, picture.chromaStride, chroma_width, chroma_rows) ||
      !HoldsRows(picture.crSize, picture.chromaStride, chroma_width, chroma_rows)) {
    return 0;
  }
  return EncodeScan(width, picture.ShownHeight(), FillFromPlanes, &picture, destination, capacity,
                    out_length);
}

// Callers have already checked the sizes and set *out_length to 0, so every early return leaves it
// 0, though `destination` may by then hold part of a file.
int JpegEncoder::EncodeScan(int width, int height, FillUnitRow fill, const void* source,
                            uint8_t* destination, size_t capacity, size_t* out_length) {
  size_t header = jpeg::WriteHeaders(*this, width, height, destination, capacity);
  if (header == 0) return 0;

  // Partial units count as whole: a width of 17 gives 32 / 16 = 2 units.
  const int units_across = (width + 15) / 16;
  const int units_down = (height + 15) / 16;
  jpeg::UnitRowPlanes planes;
  planes.luma_stride = units_across * 16;
  planes.chroma_stride = units_across * 8;
  // Cb and Cr take 8 rows each, hence 16 chroma rows. Two units across need 32 * 16 + 16 * 16 =
  // 768 samples.
  m_planes.resize(static_cast<size_t>(planes.luma_stride) * 16 +
                  static_cast<size_t>(planes.chroma_stride) * 16);
  // Taken after the resize, which may move the buffer.
  planes.y = m_planes.data();
  planes.cb = planes.y + planes.luma_stride * 16;
  planes.cr = planes.cb + planes.chroma_stride * 8;

  const jpeg::QuantDivisors luma = jpeg::MakeQuantDivisors(m_luminanceDivisors);
  const jpeg::QuantDivisors chroma = jpeg::MakeQuantDivisors(m_chrominanceDivisors);
  const bool vector = UsesVectorCode();
  const Stages stages = ChooseStages(vector);
  const jpeg::UnitTables tables = {&m_huffman[kDcLuminance], &m_huffman[kAcLuminance],
                                   &m_huffman[kDcChrominance], &m_huffman[kAcChrominance]};

  // The DC predictors start from zero in every picture.
  int last_dc[3] = {0, 0, 0};
  jpeg::BitWriter out(destination + header, destination + capacity);
  jpeg::UnitCoefficients unit;
  for (int unit_row = 0; unit_row < units_down; ++unit_row) {
    fill(source, vector, unit_row, &planes);
    for (int unit_column = 0; unit_column < units_across; ++unit_column) {
      // Units must go left to right and top to bottom, because coding each one updates last_dc for
      // the next.
      stages.transform(planes, unit_column, luma, chroma, &unit);
      stages.code(out, unit.block, last_dc, tables);
    }
    // Checked once per row of units, so a full buffer ends the work early.
    if (out.Overflowed()) return 0;
  }
  // Finish must precede Position, so that EOI lands after the last byte of the scan.
  if (!out.Finish()) return 0;
  uint8_t* end = out.Position();
  if (!jpeg::WriteEndOfImage(end, capacity - static_cast<size_t>(end - destination))) return 0;
  *out_length = static_cast<size_t>(end - destination) + 2;
  return 1;
}

}  // namespace media
