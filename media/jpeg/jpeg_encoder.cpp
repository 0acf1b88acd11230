// JpegEncoder::Encode: the headers, then the picture unit by unit, then EOI.
#include "media/jpeg/jpeg_encoder.h"

#include "media/jpeg/bit_writer.h"
#include "media/jpeg/block_coder.h"
#include "media/jpeg/forward_dct.h"
#include "media/jpeg/jpeg_markers.h"
#include "media/jpeg/sample_planes.h"

namespace media {
namespace {

// The answer is worked out on the first call and kept for later ones.
bool ProcessorHasAvx2() {
  // The vector coder also uses the BMI1 and BMI2 bit instructions; processors with AVX2 have
  // them, but a virtual machine may announce them separately.
#if defined(__x86_64__)
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                          __builtin_cpu_supports("bmi2");
  return has;
#else
  return false;
#endif
}

// The three stages of a unit, in the form the processor runs best.
struct Stages {
  void (*convert)(const JpegEncoder&, const jpeg::SourcePicture&, int, const jpeg::UnitRowPlanes&);
  void (*transform)(const jpeg::UnitRowPlanes&, int, const jpeg::QuantDivisors&,
                    const jpeg::QuantDivisors&, jpeg::UnitCoefficients*);
  void (*code)(jpeg::BitWriter&, const int16_t*, int*, const JpegHuffmanTable&,
               const JpegHuffmanTable&);
};

#if defined(__x86_64__)
// Drops the encoder argument, which the vector conversion does not take, so that it fits
// Stages::convert.
void ConvertAvx2(const JpegEncoder&, const jpeg::SourcePicture& picture, int unit_row,
                 const jpeg::UnitRowPlanes& planes) {
  jpeg::ConvertUnitRowAvx2(picture, unit_row, planes);
}
#endif

// The initialisers follow the member order of Stages: convert, transform, code. Off x86-64 the
// plain stages are the only choice.
Stages ChooseStages(bool vector) {
#if defined(__x86_64__)
  if (vector) return {ConvertAvx2, jpeg::TransformUnitAvx2, jpeg::EncodeBlockAvx2};
#else
  (void)vector;
#endif
  return {jpeg::ConvertUnitRow, jpeg::TransformUnit, jpeg::EncodeBlock};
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
  // Without out_length there is nowhere to report, so nothing is touched. Otherwise it is zeroed
  // first, and each later failure can simply return 0.
  if (!out_length) return 0;
  *out_length = 0;
  if (!m_initialised || !source || !destination) return 0;
  if (width < 1 || height < 1 || width > 65535 || height > 65535) return 0;
  const size_t row_bytes = static_cast<size_t>(width) * 3;
  // This also keeps the stride above zero for the division below, which avoids overflow in stride
  // * height. The last row needs no padding: with width 10, height 3 and stride 32, 30 + 2 * 32 =
  // 94 bytes are enough, while 93 gives 63 / 32 = 1, less than 2, and fails.
  if (stride < row_bytes) return 0;
  // The top row of the picture is the last one in memory.
  if (source_size < row_bytes || (source_size - row_bytes) / stride < size_t(height - 1)) return 0;

  size_t header = jpeg::WriteHeaders(*this, width, height, destination, capacity);
  if (header == 0) return 0;

  // Partly covered units at the right and bottom edges count as whole ones: a width of 17 gives 32
  // / 16 = 2 units.
  const int units_across = (width + 15) / 16;
  const int units_down = (height + 15) / 16;
  jpeg::UnitRowPlanes planes;
  planes.luma_stride = units_across * 16;
  planes.chroma_stride = units_across * 8;
  // Sixteen luma rows, then eight rows each of Cb and Cr. Two units across give 32 * 16 + 16 * 16
  // = 768 samples, with cb at 512 and cr at 640.
  m_planes.resize(static_cast<size_t>(planes.luma_stride) * 16 +
                  static_cast<size_t>(planes.chroma_stride) * 16);
  // The pointers are taken after the resize because it may move the buffer.
  planes.y = m_planes.data();
  planes.cb = planes.y + planes.luma_stride * 16;
  planes.cr = planes.cb + planes.chroma_stride * 8;

  const jpeg::SourcePicture picture = {source, stride, width, height};
  const jpeg::QuantDivisors luma = jpeg::MakeQuantDivisors(m_luminanceDivisors);
  const jpeg::QuantDivisors chroma = jpeg::MakeQuantDivisors(m_chrominanceDivisors);
  const Stages stages = ChooseStages(UsesVectorCode());
  const JpegHuffmanTable& dc_luma = m_huffman[kDcLuminance];
  const JpegHuffmanTable& ac_luma = m_huffman[kAcLuminance];
  const JpegHuffmanTable& dc_chroma = m_huffman[kDcChrominance];
  const JpegHuffmanTable& ac_chroma = m_huffman[kAcChrominance];

  // The DC predictors start from zero in every picture.
  int last_dc[3] = {0, 0, 0};
  // The writer starts right behind the headers and ends at the caller's capacity.
  jpeg::BitWriter out(destination + header, destination + capacity);
  jpeg::UnitCoefficients unit;
  for (int unit_row = 0; unit_row < units_down; ++unit_row) {
    // Each call refills the same planes, so all units of this row must be transformed and coded
    // before the next conversion.
    stages.convert(*this, picture, unit_row, planes);
    for (int unit_column = 0; unit_column < units_across; ++unit_column) {
      stages.transform(planes, unit_column, luma, chroma, &unit);
      // The four luma blocks share one predictor, each continuing from the one before, so their
      // order matters. Cb and Cr share tables but keep separate predictors.
      for (int b = 0; b < 4; ++b) stages.code(out, unit.block[b], &last_dc[0], dc_luma, ac_luma);
      stages.code(out, unit.block[4], &last_dc[1], dc_chroma, ac_chroma);
      stages.code(out, unit.block[5], &last_dc[2], dc_chroma, ac_chroma);
    }
    // Overflow is looked at once per row of units, which ends a hopeless encode early; *out_length
    // is still 0 here.
    if (out.Overflowed()) return 0;
  }
  if (!out.Finish()) return 0;
  // The position is read only after Finish, so that the end marker follows the last entropy-coded
  // byte. The marker's two bytes are added to the length below.
  uint8_t* end = out.Position();
  if (!jpeg::WriteEndOfImage(end, capacity - static_cast<size_t>(end - destination))) return 0;
  *out_length = static_cast<size_t>(end - destination) + 2;
  return 1;
}

}  // namespace media
