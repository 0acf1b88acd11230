// The mirror of a picture model, and the walk over a picture's start codes that mirrors each
// picture and keeps everything else.
#include "media/flip/flip_vertical.h"

#include <utility>

#include "media/flip/picture_model.h"
#include "media/flip/vop_reader.h"
#include "media/flip/vop_writer.h"

namespace media::flip {
namespace {

constexpr uint8_t kVopCode = 0xB6;

// Luma blocks 0 1 / 2 3: the mirror swaps the rows.
constexpr int kMirroredBlock[6] = {2, 3, 0, 1, 4, 5};

void Mirror(const PictureModel& in, PictureModel* out) {
  out->type = in.type;
  out->mbWidth = in.mbWidth;
  out->mbHeight = in.mbHeight;
  out->quant = in.quant;
  out->fcode = in.fcode;
  out->rounding = in.rounding;
  out->mbs.resize(in.mbs.size());
  for (int y = 0; y < in.mbHeight; ++y) {
    for (int x = 0; x < in.mbWidth; ++x) {
      const Macroblock& from = in.At(x, y);
      Macroblock& to = out->At(x, in.mbHeight - 1 - y);
      to.kind = from.kind;
      to.quant = from.quant;
      to.packet = 0;
      for (int b = 0; b < 6; ++b) {
        const int source = kMirroredBlock[b];
        if (b < 4) to.mv[b] = {from.mv[source].x, -from.mv[source].y};
        for (int i = 0; i < 64; ++i) {
          const int level = from.level[source][i];
          // Odd vertical frequencies are odd about the block's middle row.
          to.level[b][i] = static_cast<int16_t>(((i >> 3) & 1) != 0 ? -level : level);
        }
      }
    }
  }
}

// Offset of the next start code prefix at or after `from`, or size.
size_t NextStartCode(const uint8_t* data, size_t size, size_t from) {
  for (size_t i = from; i + 3 <= size; ++i) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) return i;
  }
  return size;
}

}  // namespace

FlipResult FlipVertical(const uint8_t* vop, size_t size, const VolInfo& vol,
                        std::vector<uint8_t>* out) {
  // Per thread, so that the large models are made once and not on every picture.
  thread_local PictureModel read;
  thread_local PictureModel mirrored;
  size_t headerBits = 0;
  switch (ReadVop(vop, size, vol, &read, &headerBits)) {
    case ReadResult::kRead:
      break;
    case ReadResult::kNotCoded:
      out->insert(out->end(), vop, vop + size);
      return FlipResult::kNotCoded;
    case ReadResult::kUnsupported:
      return FlipResult::kUnsupported;
    case ReadResult::kMalformed:
      return FlipResult::kMalformed;
  }
  Mirror(read, &mirrored);
  const size_t before = out->size();
  if (WriteVop(mirrored, vop, headerBits, vol, out) != WriteResult::kWritten) {
    out->resize(before);
    return FlipResult::kNotWritable;
  }
  return FlipResult::kFlipped;
}

bool VerticalFlipper::Drop(std::vector<uint8_t>* out) {
  out->clear();
  ++m_dropped;
  m_waitForIntra = true;
  return false;
}

bool VerticalFlipper::Flip(const uint8_t* data, size_t size, std::vector<uint8_t>* out) {
  out->clear();
  bool sawPicture = false;
  bool intra = false;
  // Once a picture of the payload fails, the rest is only looked through for layer headers,
  // which hold for the pictures after it whatever became of this one.
  bool failed = false;
  size_t at = NextStartCode(data, size, 0);
  // Bytes before the first start code belong to no header; a decoder skips them.
  out->insert(out->end(), data, data + at);
  while (at < size) {
    const size_t end = NextStartCode(data, size, at + 3);
    const uint8_t* unit = data + at;
    const size_t length = end - at;
    at = end;
    if (length >= 4 && unit[3] == kVopCode) {
      if (failed) continue;
      if (!m_vol) {
        // No layer yet, or one with tools that are not rewritten.
        m_lastFailure = m_layerRefused ? FlipResult::kUnsupported : FlipResult::kMalformed;
        failed = true;
        continue;
      }
      // vop_coding_type: the two bits after the start code.
      const bool unitIntra = length >= 5 && (unit[4] >> 6) == 0;
      const FlipResult result = FlipVertical(unit, length, *m_vol, out);
      if (result != FlipResult::kFlipped && result != FlipResult::kNotCoded) {
        m_lastFailure = result;
        failed = true;
        continue;
      }
      sawPicture = true;
      intra = intra || (unitIntra && result == FlipResult::kFlipped);
      continue;
    }
    if (length >= 4 && (unit[3] & 0xF0) == 0x20) {
      // A new layer header holds from here on; one that cannot be flipped stops the stream
      // until a layer that can comes.
      m_vol = ReadVolInfo(unit, length);
      m_layerRefused = !m_vol;
    }
    if (!failed) out->insert(out->end(), unit, unit + length);
  }
  if (failed) return Drop(out);
  if (!sawPicture) {
    m_lastFailure = FlipResult::kMalformed;
    return Drop(out);
  }
  if (m_waitForIntra && !intra) return Drop(out);
  m_waitForIntra = false;
  return true;
}

}  // namespace media::flip
