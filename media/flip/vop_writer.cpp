// The macroblock layer of I- and P-VOPs written from absolute levels and vectors.
#include "media/flip/vop_writer.h"

#include <algorithm>
#include <cstdlib>

#include "media/flip/bit_sink.h"
#include "media/flip/bit_source.h"
#include "media/flip/coded_values.h"
#include "media/flip/prediction.h"
#include "media/flip/scan_order.h"
#include "media/flip/vlc_tables.h"

namespace media::flip {
namespace {

constexpr int kMaxFcode = 7;
constexpr int kMaxDcSize = 12;

// The coded pattern: bit 5 for block 0 down to bit 0 for block 5. An intra block's DC has a
// code of its own, so only its AC levels count.
int CodedPattern(const Macroblock& mb) {
  const int first = mb.kind == MbKind::kIntra ? 1 : 0;
  int cbp = 0;
  for (int b = 0; b < 6; ++b) {
    for (int i = first; i < 64; ++i) {
      if (mb.level[b][i] != 0) {
        cbp |= 32 >> b;
        break;
      }
    }
  }
  return cbp;
}

// A macroblock whose quantiser the decoder uses: intra ones always (their DC scaler), inter
// ones when they carry levels.
bool QuantMatters(const Macroblock& mb, int cbp) {
  return mb.kind == MbKind::kIntra || (mb.kind != MbKind::kSkipped && cbp != 0);
}

bool FitsFcode(const PictureModel& picture, int fcode) {
  const int low = -32 << (fcode - 1);
  const int high = (32 << (fcode - 1)) - 1;
  for (const Macroblock& mb : picture.mbs) {
    for (const MotionVector& v : mb.mv) {
      if (v.x < low || v.x > high || v.y < low || v.y > high) return false;
    }
  }
  return true;
}

// How the quantiser gets from one macroblock to the next: a step of at most 2 carried by the
// macroblock, or a new video packet that states it afresh.
struct QuantPlan {
  int step = 0;
  bool packet = false;
  int cbp = 0;  // the macroblock's coded pattern
};

// The new order puts macroblocks side by side that were not, so the quantiser may have to move
// further than the old steps did. Macroblocks whose quantiser no decoder uses (skipped ones
// and one-vector ones without levels) step it towards the next one that matters; where that
// is not enough, a new video packet begins, if the layer has them. Sets each macroblock's
// packet, and *quant to the picture's quantiser: that of the first macroblock that uses one.
WriteResult PlanQuantisers(PictureModel& picture, bool packets, std::vector<QuantPlan>* plan,
                           int* quant) {
  const size_t count = picture.mbs.size();
  plan->assign(count, QuantPlan{});
  std::vector<int> next(count + 1, 0);
  for (size_t i = count; i-- > 0;) {
    QuantPlan& p = (*plan)[i];
    p.cbp = CodedPattern(picture.mbs[i]);
    next[i] = QuantMatters(picture.mbs[i], p.cbp) ? picture.mbs[i].quant : next[i + 1];
  }
  if (next[0] != 0) *quant = next[0];
  const bool predicted = picture.type == PictureType::kPredicted;
  int running = *quant;
  int packet = 0;
  for (size_t i = 0; i < count; ++i) {
    Macroblock& mb = picture.mbs[i];
    QuantPlan& p = (*plan)[i];
    if (QuantMatters(mb, p.cbp)) {
      p.step = mb.quant - running;
      if (p.step != 0 && (std::abs(p.step) > 2 || mb.kind == MbKind::kInter4v)) {
        if (!packets || i == 0) return WriteResult::kQuantStep;
        p.step = 0;
        p.packet = true;
        packet = static_cast<int>(i);
      }
      running = mb.quant;
    } else if (predicted && (mb.kind == MbKind::kSkipped || mb.kind == MbKind::kInter) &&
               next[i + 1] != 0) {
      p.step = std::clamp(next[i + 1] - running, -2, 2);
      running += p.step;
    }
    mb.packet = packet;
  }
  return WriteResult::kWritten;
}

class Writer {
 public:
  Writer(BitSink& bits, const PictureModel& picture, const VolInfo& vol, int fcode)
      : m_bits(bits), m_picture(picture), m_vol(vol), m_fcode(fcode) {}

  WriteResult Macroblocks(const std::vector<QuantPlan>& plan) {
    for (int y = 0; y < m_picture.mbHeight; ++y) {
      for (int x = 0; x < m_picture.mbWidth; ++x) {
        const QuantPlan& p = plan[static_cast<size_t>(y) * m_picture.mbWidth + x];
        if (p.packet) PacketHeader(y * m_picture.mbWidth + x, m_picture.At(x, y).quant);
        const WriteResult result = Macroblock(x, y, p.step, p.cbp);
        if (result != WriteResult::kWritten) return result;
      }
    }
    return WriteResult::kWritten;
  }

 private:
  // Stuffing to the byte boundary, the resynchronisation marker, the first macroblock's number
  // and the quantiser; no header extension.
  void PacketHeader(int first, int quant) {
    m_bits.StuffToByte();
    const int zeros = m_picture.type == PictureType::kIntra ? 16 : 15 + m_fcode;
    m_bits.Put(0, zeros);
    m_bits.PutBit(1);
    m_bits.Put(static_cast<uint32_t>(first),
               BitsFor(static_cast<uint32_t>(m_picture.mbWidth * m_picture.mbHeight - 1)));
    m_bits.Put(static_cast<uint32_t>(quant), m_vol.quantBits);
    m_bits.PutBit(0);
  }

  WriteResult Macroblock(int x, int y, int step, int cbp) {
    const media::flip::Macroblock& mb = m_picture.At(x, y);
    const bool predicted = m_picture.type == PictureType::kPredicted;
    if (predicted && mb.kind == MbKind::kSkipped && step == 0) {
      m_bits.PutBit(1);
      return WriteResult::kWritten;
    }
    if (!predicted && mb.kind != MbKind::kIntra) return WriteResult::kLevelRange;
    if (predicted) m_bits.PutBit(0);

    // A skipped macroblock that steps the quantiser goes as a one-vector one with a zero
    // vector and no levels: the same picture, and the same vector for its neighbours.
    const bool intra = mb.kind == MbKind::kIntra;
    int type = kTypeInter;
    if (intra) {
      type = step != 0 ? kTypeIntraQ : kTypeIntra;
    } else if (mb.kind == MbKind::kInter4v) {
      type = kTypeInter4v;
    } else if (step != 0) {
      type = kTypeInterQ;
    }
    const int cbpc = cbp & 3;
    const int mcbpc = predicted ? type * 4 + cbpc : (type - kTypeIntra) * 4 + cbpc;
    WriteCode(m_bits, predicted ? CodeTable::kInterMcbpc : CodeTable::kIntraMcbpc, mcbpc);
    if (intra) m_bits.PutBit(0);  // ac_pred_flag: the levels go as they are
    const int cbpy = cbp >> 2;
    WriteCode(m_bits, CodeTable::kCbpy, intra ? cbpy : 15 - cbpy);
    if (step != 0) {
      static constexpr int kCodeOfStep[5] = {1, 0, -1, 2, 3};  // for steps -2..2
      m_bits.Put(static_cast<uint32_t>(kCodeOfStep[step + 2]), 2);
    }
    if (intra) return IntraBlocks(x, y, cbp);
    const int vectors = mb.kind == MbKind::kInter4v ? 4 : 1;
    for (int k = 0; k < vectors; ++k) {
      const MotionVector pred = PredictMotion(m_picture, x, y, k);
      VectorComponent(mb.mv[k].x - pred.x);
      VectorComponent(mb.mv[k].y - pred.y);
    }
    for (int b = 0; b < 6; ++b) {
      if ((cbp & (32 >> b)) != 0 && !Levels(BlockKind::kInter, 0, mb.level[b])) {
        return WriteResult::kLevelRange;
      }
    }
    return WriteResult::kWritten;
  }

  void VectorComponent(int diff) {
    const int scale = 1 << (m_fcode - 1);
    if (diff < -32 * scale) diff += 64 * scale;
    if (diff > 32 * scale - 1) diff -= 64 * scale;
    if (diff == 0) {
      WriteCode(m_bits, CodeTable::kMotionCode, 0);
      return;
    }
    const int magnitude = std::abs(diff);
    const int code = (magnitude - 1) / scale + 1;
    WriteCode(m_bits, CodeTable::kMotionCode, code);
    m_bits.PutBit(diff < 0 ? 1 : 0);
    if (scale > 1) m_bits.Put(static_cast<uint32_t>((magnitude - 1) % scale), m_fcode - 1);
  }

  WriteResult IntraBlocks(int x, int y, int cbp) {
    const media::flip::Macroblock& mb = m_picture.At(x, y);
    for (int b = 0; b < 6; ++b) {
      const IntraPrediction p = PredictIntra(m_picture, x, y, b);
      const int diff = mb.level[b][0] - p.dc;
      const int size = BitsFor(static_cast<uint32_t>(std::abs(diff)));
      if (size > kMaxDcSize) return WriteResult::kLevelRange;
      WriteCode(m_bits, b < 4 ? CodeTable::kDcSizeLuma : CodeTable::kDcSizeChroma, size);
      if (size > 0) {
        const int code = diff > 0 ? diff : diff + (1 << size) - 1;
        m_bits.Put(static_cast<uint32_t>(code), size);
        if (size > 8) m_bits.PutBit(1);  // marker
      }
      if ((cbp & (32 >> b)) != 0 && !Levels(BlockKind::kIntra, 1, mb.level[b])) {
        return WriteResult::kLevelRange;
      }
    }
    return WriteResult::kWritten;
  }

  // The levels from zigzag position `start` on as run-level events.
  bool Levels(BlockKind kind, int start, const int16_t* level) {
    int lastAt = -1;
    for (int i = start; i < 64; ++i) {
      if (level[kZigzag[i]] != 0) lastAt = i;
    }
    int run = 0;
    for (int i = start; i <= lastAt; ++i) {
      const int value = level[kZigzag[i]];
      if (value == 0) {
        ++run;
        continue;
      }
      if (!WriteCoefficient(m_bits, kind, CoefficientEvent{i == lastAt, run, value})) return false;
      run = 0;
    }
    return true;
  }

  BitSink& m_bits;
  const PictureModel& m_picture;
  const VolInfo& m_vol;
  int m_fcode;
};

}  // namespace

WriteResult WriteVop(PictureModel& picture, const uint8_t* header, size_t headerBits,
                     const VolInfo& vol, std::vector<uint8_t>* out) {
  const bool predicted = picture.type == PictureType::kPredicted;
  int fcode = predicted ? picture.fcode : 1;
  while (predicted && !FitsFcode(picture, fcode)) {
    if (++fcode > kMaxFcode) return WriteResult::kVectorRange;
  }
  thread_local std::vector<QuantPlan> plan;
  int quant = picture.quant;
  if (const WriteResult planned = PlanQuantisers(picture, vol.packets, &plan, &quant);
      planned != WriteResult::kWritten) {
    return planned;
  }

  BitSink bits(out);
  BitSource copy(header, (headerBits + 7) / 8);
  for (size_t left = headerBits; left > 0;) {
    const int count = left > 16 ? 16 : static_cast<int>(left);
    bits.Put(copy.Read(count), count);
    left -= static_cast<size_t>(count);
  }
  if (predicted) bits.PutBit(static_cast<uint32_t>(picture.rounding));
  bits.Put(0, 3);  // intra_dc_vlc_thr 0: every intra DC level has a DC code
  bits.Put(static_cast<uint32_t>(quant), vol.quantBits);
  if (predicted) bits.Put(static_cast<uint32_t>(fcode), 3);
  Writer writer(bits, picture, vol, fcode);
  const WriteResult result = writer.Macroblocks(plan);
  if (result != WriteResult::kWritten) return result;
  bits.StuffToByte();
  return WriteResult::kWritten;
}

}  // namespace media::flip
