// The picture header, video packet headers and the macroblock layer of I- and P-VOPs, read
// with the predictions of a decoder so that the model holds absolute levels and vectors.
#include "media/flip/vop_reader.h"

#include <algorithm>
#include <cstdlib>

#include "media/flip/bit_source.h"
#include "media/flip/coded_values.h"
#include "media/flip/prediction.h"
#include "media/flip/scan_order.h"
#include "media/flip/vlc_tables.h"

namespace media::flip {
namespace {

// Turns the bits of one coded picture into a filled picture model, or a result saying why it could
// not. ReadVop parses the picture header and sizes the model, then hands the same bit source to a
// Reader, which walks the macroblocks in raster order. The order matters: predictions are computed
// from the model itself, so a macroblock must be stored before the next is read. The running
// quantiser is passed by pointer through the macroblocks and restated by packet headers. Running
// out of bits shows up through Overrun(), which is tested after groups of reads.
constexpr uint32_t kCodingIntra = 0;
constexpr uint32_t kCodingPredicted = 1;
constexpr int kMaxLevel = 2047;
constexpr int kDquant[4] = {-1, -2, 1, 2};
// intra_dc_vlc_thr: DC levels have codes of their own while the quantiser is below this.
constexpr int kIntraDcThreshold[8] = {32, 13, 15, 17, 19, 21, 23, 1};

class Reader {
 public:
  Reader(BitSource& bits, const VolInfo& vol, PictureModel& picture)
      : m_bits(bits), m_vol(vol), m_picture(picture) {}

  // Fills the model macroblock by macroblock and succeeds only if the remaining bits are stuffing.
  // On false, the macroblocks read before the failure stay in the model.
  bool Read(int dcThreshold) {
    m_dcThreshold = dcThreshold;
    int quant = m_picture.quant;
    int packet = 0;
    const int count = m_picture.mbWidth * m_picture.mbHeight;
    for (int index = 0; index < count; ++index) {
      // Index 0 is left out because the picture header itself opens the first packet.
      if (index > 0 && ResyncMarkerAhead()) {
        const int first = ReadPacketHeader(&quant);
        // Packets have to continue exactly where the last one stopped, so a gap or a repeat fails
        // here, as does the -1 of an unreadable header.
        if (first != index) return false;
        packet = first;
      }
      const int x = index % m_picture.mbWidth;
      const int y = index / m_picture.mbWidth;
      Macroblock& mb = m_picture.At(x, y);
      // The model may still hold an earlier picture, and the code below stores only what is sent,
      // so old levels and vectors have to be cleared first.
      mb = Macroblock{};
      mb.packet = packet;
      if (!ReadMacroblock(x, y, &quant)) return false;
      if (m_bits.Overrun()) return false;
    }
    return OnlyStuffingLeft();
  }

 private:
  // Stuffing to the byte boundary (a zero, then ones), then 16 + fcode - 1 zeros and a one in
  // predicted pictures, 16 zeros and a one in intra ones.
  bool ResyncMarkerAhead() const {
    const int stuffing = m_bits.ToByteBoundary();
    // With 3 bits to the boundary the stuffing is 011, which is (1 << 2) - 1 = 3. Anything else
    // means a macroblock follows.
    if (m_bits.Peek(stuffing) != (1u << (stuffing - 1)) - 1) return false;
    const int length = MarkerLength();
    // Looks ahead on a copy, so m_bits stays in place when no marker follows.
    BitSource ahead = m_bits;
    ahead.Skip(static_cast<size_t>(stuffing));
    return !ahead.Overrun() && ahead.Left() >= static_cast<size_t>(length) &&
           ahead.Peek(length) == 1;
  }

  // After the last macroblock the picture holds nothing but its stuffing to the byte boundary
  // and, from some encoders, zero bytes. More means the picture is not of this layer's size.
  bool OnlyStuffingLeft() {
    // An unaligned end is skipped without looking at its bits. An aligned one may carry a full
    // stuffing byte, 0x7F, which is optional here.
    if (m_bits.Left() % 8 != 0) {
      m_bits.Skip(static_cast<size_t>(m_bits.ToByteBoundary()));
    } else if (m_bits.Left() >= 8 && m_bits.Peek(8) == 0x7F) {
      m_bits.Skip(8);
    }
    while (m_bits.Left() >= 8) {
      if (m_bits.Read(8) != 0) return false;
    }
    return true;
  }

  int MarkerLength() const {
    // The closing one is counted too: a predicted picture with fcode 3 has 18 zeros and a one, 19
    // bits.
    return m_picture.type == PictureType::kIntra ? 17 : 16 + m_picture.fcode;
  }

  // The first macroblock of the packet, -1 when the header cannot be read.
  int ReadPacketHeader(int* quant) {
    m_bits.Skip(static_cast<size_t>(m_bits.ToByteBoundary()));
    m_bits.Skip(static_cast<size_t>(MarkerLength()));
    const int count = m_picture.mbWidth * m_picture.mbHeight;
    // The field is just wide enough for the last macroblock's number: with 99 macroblocks, 98
    // needs 7 bits.
    const int first = static_cast<int>(m_bits.Read(BitsFor(static_cast<uint32_t>(count - 1))));
    const int q = static_cast<int>(m_bits.Read(m_vol.quantBits));
    if (q == 0) return -1;
    *quant = q;
    if (m_bits.Read(1) != 0) {  // header_extension_code: the picture header's fields again
      // Bounds the run of ones in the repeated time base: the 65th makes the header unreadable.
      int guard = 0;
      while (m_bits.Read(1) != 0 && !m_bits.Overrun()) {
        if (++guard > 64) return -1;
      }
      m_bits.Skip(1);
      m_bits.Skip(static_cast<size_t>(m_vol.timeIncrementBits));
      m_bits.Skip(1);
      const uint32_t type = m_bits.Read(2);
      if (type != (m_picture.type == PictureType::kIntra ? kCodingIntra : kCodingPredicted)) {
        return -1;
      }
      m_bits.Skip(3);                                                 // intra_dc_vlc_thr
      if (m_picture.type == PictureType::kPredicted) m_bits.Skip(3);  // vop_fcode_forward
    }
    return m_bits.Overrun() ? -1 : first;
  }

  // Reads one macroblock and updates *quant for those after it. Kind and quantiser are stored
  // before any block is read, because the prediction functions see the macroblock only through the
  // model.
  bool ReadMacroblock(int x, int y, int* quant) {
    Macroblock& mb = m_picture.At(x, y);
    const bool predicted = m_picture.type == PictureType::kPredicted;
    int mcbpc = 0;
    // Stuffing codes may precede a macroblock. In predicted pictures each has its own leading skip
    // bit, so that bit is read again on every round.
    for (;;) {
      if (predicted && m_bits.Read(1) != 0) {
        mb.kind = MbKind::kSkipped;
        mb.quant = *quant;
        return true;
      }
      mcbpc = ReadCode(m_bits, predicted ? CodeTable::kInterMcbpc : CodeTable::kIntraMcbpc);
      if (mcbpc < 0 || m_bits.Overrun()) return false;
      if (mcbpc != (predicted ? kMcbpcStuffingInter : kMcbpcStuffingIntra)) break;
    }
    // The code packs type and chroma pattern together. In an intra picture 5 gives kTypeIntra + 1
    // and cbpc 1.
    const int type = predicted ? mcbpc / 4 : kTypeIntra + mcbpc / 4;
    const int cbpc = mcbpc % 4;
    const bool intra = type == kTypeIntra || type == kTypeIntraQ;
    const bool acPred = intra && m_bits.Read(1) != 0;
    int cbpy = ReadCode(m_bits, CodeTable::kCbpy);
    if (cbpy < 0) return false;
    // Inter macroblocks send the luma pattern inverted. After this, bit 5 of cbp stands for block
    // 0 and bit 0 for block 5 in both kinds.
    if (!intra) cbpy = 15 - cbpy;
    const int cbp = (cbpy << 2) | cbpc;
    if (type == kTypeInterQ || type == kTypeIntraQ) {
      *quant = std::clamp(*quant + kDquant[m_bits.Read(2)], 1, 31);
    }
    mb.quant = *quant;
    if (intra) {
      mb.kind = MbKind::kIntra;
      return ReadIntraBlocks(x, y, cbp, acPred);
    }
    mb.kind = type == kTypeInter4v ? MbKind::kInter4v : MbKind::kInter;
    const int vectors = type == kTypeInter4v ? 4 : 1;
    for (int k = 0; k < vectors; ++k) {
      // Predicted inside the loop because a later vector of a four-vector macroblock may depend on
      // the ones just stored. The fill below overwrites only entries k to 3, so earlier vectors
      // survive.
      const MotionVector pred = PredictMotion(m_picture, x, y, k);
      MotionVector v;
      if (!ReadVectorComponent(pred.x, &v.x) || !ReadVectorComponent(pred.y, &v.y)) return false;
      for (int b = k; b < 4; ++b) mb.mv[b] = v;  // one vector stands for all four
    }
    for (int b = 0; b < 6; ++b) {
      if ((cbp & (32 >> b)) != 0 && !ReadLevels(BlockKind::kInter, 0, kZigzag, mb.level[b])) {
        return false;
      }
    }
    return true;
  }

  // Adds a coded difference to `pred`. With fcode 2 the scale is 2, so magnitude 3 with extra bit
  // 1 gives (3 - 1) * 2 + 1 + 1 = 6.
  bool ReadVectorComponent(int pred, int* value) {
    const int magnitude = ReadCode(m_bits, CodeTable::kMotionCode);
    if (magnitude < 0) return false;
    const int scale = 1 << (m_picture.fcode - 1);
    int diff = 0;
    if (magnitude != 0) {
      const bool negative = m_bits.Read(1) != 0;
      diff = magnitude;
      if (scale > 1)
        diff = (magnitude - 1) * scale + static_cast<int>(m_bits.Read(m_picture.fcode - 1)) + 1;
      if (negative) diff = -diff;
    }
    // Vectors wrap around the range of the picture's fcode.
    const int low = -32 * scale;
    const int high = 32 * scale - 1;
    // With fcode 1 the range is -32..31, so a prediction of 30 plus 5 gives 35, which wraps to
    // -29.
    int v = pred + diff;
    if (v < low) v += 64 * scale;
    if (v > high) v -= 64 * scale;
    *value = v;
    return true;
  }

  // Completes each block, prediction included, before starting the next, since later blocks can be
  // predicted from earlier ones of the same macroblock.
  bool ReadIntraBlocks(int x, int y, int cbp, bool acPred) {
    Macroblock& mb = m_picture.At(x, y);
    const bool dcCodes = mb.quant < kIntraDcThreshold[m_dcThreshold];
    for (int b = 0; b < 6; ++b) {
      const IntraPrediction p = PredictIntra(m_picture, x, y, b);
      int16_t* level = mb.level[b];
      // Without a DC code the DC difference is simply the first run-level position, so events
      // start at 0. With one they start at 1 and cannot overwrite it.
      int start = 0;
      if (dcCodes) {
        const int size =
            ReadCode(m_bits, b < 4 ? CodeTable::kDcSizeLuma : CodeTable::kDcSizeChroma);
        if (size < 0) return false;
        int diff = 0;
        if (size > 0) {
          const int code = static_cast<int>(m_bits.Read(size));
          // A leading zero bit marks a negative difference: with size 3, code 5 stays 5 and code 2
          // becomes 2 - 7 = -5.
          diff = (code >> (size - 1)) != 0 ? code : code - ((1 << size) - 1);
          if (size > 8) m_bits.Skip(1);  // marker
        }
        level[0] = static_cast<int16_t>(diff);
        start = 1;
      }
      const uint8_t* scan = kZigzag;
      if (acPred)
        scan = p.direction == AcDirection::kFromAbove ? kAlternateHorizontal : kAlternateVertical;
      if ((cbp & (32 >> b)) != 0 && !ReadLevels(BlockKind::kIntra, start, scan, level))
        return false;
      // What was sent are differences from the prediction; the model keeps what they add to.
      const int dc = level[0] + p.dc;
      // Each part may be in range while the sum is not, so the sum is tested before it is narrowed
      // to 16 bits.
      if (std::abs(dc) > kMaxLevel) return false;
      level[0] = static_cast<int16_t>(dc);
      if (acPred) {
        // Prediction from above corrects the first row (1..7), prediction from the side the first
        // column (8, 16, ..., 56). This runs even when the block sent no levels, as the prediction
        // alone can make them nonzero.
        for (int i = 1; i < 8; ++i) {
          const int at = p.direction == AcDirection::kFromAbove ? i : 8 * i;
          const int value = level[at] + p.ac[i];
          if (std::abs(value) > kMaxLevel) return false;
          level[at] = static_cast<int16_t>(value);
        }
      }
    }
    return true;
  }

  // Run-level events into `level` (natural order) from scan position `start` on.
  bool ReadLevels(BlockKind kind, int start, const uint8_t* scan, int16_t* level) {
    // `at` is a scan position, not an index into `level`. Starting at 1, a run of 3 puts the level
    // at position 4, and the next event counts from 5. The bound is tested before `scan` is
    // indexed.
    int at = start;
    for (;;) {
      CoefficientEvent event;
      if (!ReadCoefficient(m_bits, kind, &event) || m_bits.Overrun()) return false;
      at += event.run;
      if (at > 63 || std::abs(event.level) > kMaxLevel) return false;
      level[scan[at]] = static_cast<int16_t>(event.level);
      ++at;
      if (event.last) return true;
    }
  }

  BitSource& m_bits;
  const VolInfo& m_vol;
  PictureModel& m_picture;
  // Set by Read before the first macroblock. Three header bits give 0..7, which matches the table
  // it indexes.
  int m_dcThreshold = 0;
};

}  // namespace

// *headerBits is set once the time fields have been passed, even if a later check fails, but not
// when the start code or the time base is rejected.
ReadResult ReadVop(const uint8_t* data, size_t size, const VolInfo& vol, PictureModel* picture,
                   size_t* headerBits) {
  if (size < 4 || data[0] != 0 || data[1] != 0 || data[2] != 1 || data[3] != 0xB6) {
    return ReadResult::kMalformed;
  }
  BitSource bits(data, size);
  bits.Skip(32);
  const uint32_t coding = bits.Read(2);
  int guard = 0;
  while (bits.Read(1) != 0) {  // modulo_time_base
    if (bits.Overrun() || ++guard > 64) return ReadResult::kMalformed;
  }
  bits.Skip(1);
  bits.Skip(static_cast<size_t>(vol.timeIncrementBits));
  bits.Skip(1);
  const bool coded = bits.Read(1) != 0;
  *headerBits = bits.Position();
  if (bits.Overrun()) return ReadResult::kMalformed;
  // Tested before the coding type, so an uncoded picture of any type gives kNotCoded and leaves
  // *picture untouched.
  if (!coded) return ReadResult::kNotCoded;
  if (coding != kCodingIntra && coding != kCodingPredicted) return ReadResult::kUnsupported;

  picture->type = coding == kCodingIntra ? PictureType::kIntra : PictureType::kPredicted;
  picture->mbWidth = vol.mbWidth;
  picture->mbHeight = vol.mbHeight;
  picture->rounding = picture->type == PictureType::kPredicted ? static_cast<int>(bits.Read(1)) : 0;
  const int dcThreshold = static_cast<int>(bits.Read(3));
  picture->quant = static_cast<int>(bits.Read(vol.quantBits));
  picture->fcode = picture->type == PictureType::kPredicted ? static_cast<int>(bits.Read(3)) : 1;
  // An fcode of 0 would make the later shift by fcode - 1 negative, and a quantiser of 0 lies
  // outside 1..31.
  if (bits.Overrun() || picture->quant == 0 || picture->fcode == 0) return ReadResult::kMalformed;
  picture->mbs.resize(static_cast<size_t>(vol.mbWidth) * vol.mbHeight);
  Reader reader(bits, vol, *picture);
  return reader.Read(dcThreshold) ? ReadResult::kRead : ReadResult::kMalformed;
}

}  // namespace media::flip
