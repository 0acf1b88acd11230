// The marker segments of a baseline JFIF file, 4:2:0, three components, standard tables.
#include "media/jpeg/jpeg_markers.h"

#include "media/jpeg/jpeg_tables.h"

namespace media::jpeg {
namespace {

class SegmentWriter {
 public:
  explicit SegmentWriter(uint8_t* position) : m_position(position) {}
  void Byte(int value) { *m_position++ = static_cast<uint8_t>(value); }
  void Word(int value) {
    Byte(value >> 8);
    Byte(value & 0xFF);
  }
  template <size_t N>
  void Bytes(const uint8_t (&bytes)[N]) {
    for (uint8_t b : bytes) Byte(b);
  }
  uint8_t* Position() const { return m_position; }

 private:
  uint8_t* m_position;
};

void WriteQuantTable(SegmentWriter& out, int id, const uint8_t* table) {
  out.Word(0xFFDB);
  out.Word(67);
  out.Byte(id);
  for (int k = 0; k < 64; ++k) out.Byte(table[kZigzagToNatural[k]]);
}

void WriteHuffmanTable(SegmentWriter& out, int class_and_id, const JpegHuffmanTable& table) {
  out.Word(0xFFC4);
  out.Word(19 + table.count);
  out.Byte(class_and_id);
  for (int length = 1; length <= 16; ++length) out.Byte(table.bits[length]);
  for (int i = 0; i < table.count; ++i) out.Byte(table.huffval[i]);
}

}  // namespace

size_t WriteHeaders(const JpegEncoder& encoder, int width, int height, uint8_t* destination,
                    size_t capacity) {
  if (capacity < kHeaderBytes) return 0;
  SegmentWriter out(destination);
  static const uint8_t kStartAndApp0[] = {
      0xFF, 0xD8,                    // SOI
      0xFF, 0xE0, 0x00, 0x10,        // APP0, length 16
      0x4A, 0x46, 0x49, 0x46, 0x00,  // "JFIF" and its terminator
      0x01, 0x01,                    // version 1.01
      0x01, 0x01, 0x2C, 0x01, 0x2C,  // 300 x 300 dots per inch
      0x00, 0x00,                    // no thumbnail
  };
  out.Bytes(kStartAndApp0);
  WriteQuantTable(out, 0, encoder.LuminanceTable());
  WriteQuantTable(out, 1, encoder.ChrominanceTable());

  out.Word(0xFFC0);
  out.Word(17);
  out.Byte(8);
  out.Word(height);
  out.Word(width);
  static const uint8_t kComponents[] = {
      3,           //
      1, 0x22, 0,  // Y: 2 x 2 samples per unit, table 0
      2, 0x11, 1,  // Cb: one sample per unit, table 1
      3, 0x11, 1,  // Cr
  };
  out.Bytes(kComponents);

  WriteHuffmanTable(out, 0x00, encoder.Huffman(JpegEncoder::kDcLuminance));
  WriteHuffmanTable(out, 0x10, encoder.Huffman(JpegEncoder::kAcLuminance));
  WriteHuffmanTable(out, 0x01, encoder.Huffman(JpegEncoder::kDcChrominance));
  WriteHuffmanTable(out, 0x11, encoder.Huffman(JpegEncoder::kAcChrominance));

  static const uint8_t kStartOfScan[] = {
      0xFF, 0xDA, 0x00, 0x0C, 0x03,        // SOS, length 12, three components
      0x01, 0x00, 0x02, 0x11, 0x03, 0x11,  // Y: tables 0/0; Cb, Cr: tables 1/1
      0x00, 0x3F, 0x00,                    // all 64 coefficients, no approximation
  };
  out.Bytes(kStartOfScan);
  return static_cast<size_t>(out.Position() - destination);
}

bool WriteEndOfImage(uint8_t* destination, size_t capacity) {
  if (capacity < 2) return false;
  destination[0] = 0xFF;
  destination[1] = 0xD9;
  return true;
}

}  // namespace media::jpeg
