// StreamDecoder's set-up, the per-payload sequence and teardown.
#include "media/decode/stream_decoder.h"

#include "media/decode/payload_unwrap.h"

namespace media {
namespace {

// Tagged mask blocks of the marker forms are read from the first three payloads that carry
// one; later blocks are removed unread.
constexpr int kMaskBlocksRead = 3;
// Larger pictures than any recorder sends are refused at set-up, which keeps width x height
// x 3 far from overflowing.
constexpr int kMaxSide = 8192;

}  // namespace

int StreamDecoder::Begin(int width, int height) {
  End();
  m_extendedHeader = false;
  m_flipped = false;
  m_mask.Clear();
  m_maskBlocksParsed = 0;
  m_checksum = 0;
  m_expectedChecksum = 0;
  m_sizeRefused = false;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return -1;
  m_width = width;
  m_height = height;
  return m_decoder.Create() ? 0 : -1;
}

void StreamDecoder::End() {
  m_decoder.Destroy();
  m_width = 0;
  m_height = 0;
}

int StreamDecoder::Decode(uint8_t* payload, size_t length, uint8_t* output, size_t outputSize) {
  m_sizeRefused = false;
  const size_t needed = static_cast<size_t>(m_width) * m_height * 3;
  if (!m_decoder.Ready() || payload == nullptr || output == nullptr || outputSize < needed) {
    return -1;
  }
  XvidPictureDecoder::Output target;
  target.pixels = output;
  target.width = m_width;
  target.height = m_height;
  return DecodeInto(payload, length, target, nullptr);
}

int StreamDecoder::DecodeUnmade(uint8_t* payload, size_t length) {
  m_sizeRefused = false;
  if (!m_decoder.Ready() || payload == nullptr) return -1;
  XvidPictureDecoder::Output target;  // no pixels: libxvidcore converts nothing
  target.width = m_width;
  target.height = m_height;
  return DecodeInto(payload, length, target, nullptr);
}

int StreamDecoder::DecodePlanar(uint8_t* payload, size_t length, PlanarFrame& frame) {
  m_sizeRefused = false;
  // The frame's own layout holds its size in full; libxvidcore writes at most the configured
  // size's rows at the frame's strides.
  if (!m_decoder.Ready() || payload == nullptr || frame.Empty() || frame.width < m_width ||
      frame.height < m_height || frame.bytes.size() < frame.YBytes() + 2 * frame.ChromaBytes()) {
    return -1;
  }
  XvidPictureDecoder::Output target;
  target.pixels = frame.Y();
  target.cb = frame.Cb();
  target.cr = frame.Cr();
  target.width = m_width;
  target.height = m_height;
  target.planar = true;
  target.lumaStride = static_cast<int>(frame.YStride());
  target.chromaStride = static_cast<int>(frame.ChromaStride());
  return DecodeInto(payload, length, target, &frame);
}

int StreamDecoder::DecodeInto(uint8_t* payload, size_t length,
                              const XvidPictureDecoder::Output& base, PlanarFrame* frame) {
  const UnwrapSettings settings{m_scrambleKey, m_tagMask, m_maskBlocksParsed < kMaskBlocksRead};
  const UnwrappedPayload unwrapped = UnwrapPayload(payload, length, settings);
  if (unwrapped.extendedHeader) m_extendedHeader = true;
  if (unwrapped.flipped) m_flipped = true;
  if (unwrapped.checksummed) {
    m_checksum = unwrapped.checksum;
    m_expectedChecksum = unwrapped.expectedChecksum;
  }
  if (unwrapped.maskBlockRead) ++m_maskBlocksParsed;
  if (unwrapped.rejected) {
    RestorePayload(payload, unwrapped, m_scrambleKey);
    return -1;
  }
  if (unwrapped.mask != nullptr) {
    m_mask.Take(unwrapped.mask, unwrapped.maskLength, unwrapped.maskTurned ? m_height : 0);
  }

  XvidPictureDecoder::Output target = base;
  target.flipped = m_flipped;
  const XvidPictureDecoder::Result result = m_decoder.Decode(
      payload + unwrapped.bitstreamOffset, unwrapped.bitstreamLength, m_extendedHeader, target);
  RestorePayload(payload, unwrapped, m_scrambleKey);
  if (result.malformed && result.calls == 0) return -1;
  if (result.refused && result.calls == 0) {
    m_sizeRefused = true;
    return -1;
  }
  m_sizeRefused = result.refused;
  if (frame != nullptr) {
    m_mask.PaintPlanar(frame->Y(), frame->YStride(), frame->Cb(), frame->Cr(),
                       frame->ChromaStride(), m_width, m_height);
  } else if (base.pixels != nullptr) {
    m_mask.Paint(base.pixels, m_width, m_height);
  }
  return 0;
}

}  // namespace media
