// Create, decode and destroy of the libxvidcore decoder, with the size guard and the removal
// of the extended header bits.
#include "media/decode/xvid_picture_decoder.h"

#include <xvid.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "media/decode/vol_header.h"
#include "media/decode/vol_rewrite.h"
#include "media/decode/xvid_global.h"

namespace media {
namespace {

// The decoder looks for a 4-byte start code; a shorter rest holds nothing it could act on,
// and handing it over would only make it read past the end.
constexpr size_t kShortestBitstream = 4;
constexpr size_t kRepeatMinimum = 12;
// A recorder's bitstream needs two calls (header, then picture). The cap keeps a payload of
// many tiny headers from re-sizing the decoder without end.
constexpr int kMaxCalls = 32;

bool Fits(int width, int height, const XvidPictureDecoder::Output& output) {
  return width >= 0 && height >= 0 && width <= output.width && height <= output.height;
}

// True when data[from..to) holds a video object layer start code.
bool HoldsVolStartCode(const uint8_t* data, size_t from, size_t to) {
  for (size_t i = from; i + 4 <= to; ++i) {
    if (IsVolStartCode(data, to, i)) return true;
  }
  return false;
}

}  // namespace

bool XvidPictureDecoder::Create() {
  Destroy();
  if (!InitXvidOnce()) return false;
  xvid_dec_create_t create;
  std::memset(&create, 0, sizeof(create));
  create.version = XVID_VERSION;
  create.width = 0;
  create.height = 0;
  if (xvid_decore(nullptr, XVID_DEC_CREATE, &create, nullptr) < 0) return false;
  m_handle = create.handle;
  return m_handle != nullptr;
}

void XvidPictureDecoder::Destroy() {
  if (m_handle != nullptr) xvid_decore(m_handle, XVID_DEC_DESTROY, nullptr, nullptr);
  m_handle = nullptr;
}

void XvidPictureDecoder::Reset() {
  Create();
}

int XvidPictureDecoder::Call(uint8_t* data, size_t length, const Output& output, int* type,
                             int* width, int* height) {
  xvid_dec_frame_t frame;
  std::memset(&frame, 0, sizeof(frame));
  frame.version = XVID_VERSION;
  frame.general = 0;  // no post-processing
  frame.bitstream = data;
  frame.length = static_cast<int>(std::min<size_t>(length, INT_MAX));
  const int flip = output.flipped ? XVID_CSP_VFLIP : 0;
  if (output.planar) {
    // One chroma stride serves both chroma planes in libxvidcore's planar output.
    frame.output.csp = XVID_CSP_PLANAR | flip;
    frame.output.plane[0] = output.pixels;
    frame.output.plane[1] = output.cb;
    frame.output.plane[2] = output.cr;
    frame.output.stride[0] = output.lumaStride;
    frame.output.stride[1] = output.chromaStride;
    frame.output.stride[2] = output.chromaStride;
  } else if (output.pixels != nullptr) {
    frame.output.csp = XVID_CSP_BGR | flip;
    frame.output.plane[0] = output.pixels;
    frame.output.stride[0] = output.width * 3;
  } else {
    frame.output.csp = XVID_CSP_NULL;
  }
  frame.brightness = 0;

  xvid_dec_stats_t stats;
  std::memset(&stats, 0, sizeof(stats));
  stats.version = XVID_VERSION;
  stats.type = XVID_TYPE_NOTHING;  // the decoder leaves it alone when it outputs nothing
  const int used = xvid_decore(m_handle, XVID_DEC_DECODE, &frame, &stats);
  *type = stats.type;
  *width = stats.data.vol.width;
  *height = stats.data.vol.height;
  return used;
}

bool XvidPictureDecoder::PrepareCall(uint8_t* bitstream, size_t length, size_t pos,
                                     bool extendedHeader, const Output& output,
                                     VolBitRemoval* removal, size_t* start, bool* malformed) {
  *start = pos;
  const StartCode next = FindVolOrVop(bitstream + pos, length - pos);
  if (next.kind != StartCodeKind::kVol) {
    // The pictures of a stream that does not fit are refused until a header announces one
    // that does.
    return Fits(m_announcedWidth, m_announcedHeight, output);
  }
  const size_t vol = pos + next.offset;
  const auto header =
      ParseVolHeader(bitstream + vol, length - vol, extendedHeader ? kExtendedVolBits : 0);
  if (!header || !header->rectangular) return true;
  if (header->badQuantPrecision) {
    Reset();
    *malformed = true;
    return false;
  }
  m_announcedWidth = header->width;
  m_announcedHeight = header->height;
  if (!Fits(header->width, header->height, output)) {
    Reset();
    return false;
  }
  if (extendedHeader) {
    const size_t bit = vol * 8 + header->extensionBit;
    // Moving what precedes the header too keeps it for the decoder; when that is more than a
    // few bytes, the read starts at the header itself.
    if (removal->Apply(bitstream, length, pos, bit) ||
        removal->Apply(bitstream, length, vol, bit)) {
      *start = removal->Start();
    }
  }
  return true;
}

XvidPictureDecoder::Result XvidPictureDecoder::Decode(uint8_t* bitstream, size_t length,
                                                      bool extendedHeader, const Output& output) {
  Result result;
  if (!Ready() || bitstream == nullptr) return result;
  if (output.planar &&
      (output.pixels == nullptr || output.cb == nullptr || output.cr == nullptr ||
       output.lumaStride < output.width || output.chromaStride < (output.width + 1) / 2)) {
    return result;
  }
  size_t pos = 0;
  while (length - pos >= kShortestBitstream && result.calls < kMaxCalls) {
    VolBitRemoval removal;
    size_t start = pos;
    bool malformed = false;
    if (!PrepareCall(bitstream, length, pos, extendedHeader, output, &removal, &start,
                     &malformed)) {
      (malformed ? result.malformed : result.refused) = true;
      break;
    }

    int type = XVID_TYPE_NOTHING;
    int width = 0;
    int height = 0;
    const int used = Call(bitstream + start, length - start, output, &type, &width, &height);
    removal.Restore();
    ++result.calls;
    if (used < 0) {
      // libxvidcore frees its own instance when it runs out of memory while resizing; the
      // handle must then not be destroyed again.
      if (used == XVID_ERR_MEMORY) m_handle = nullptr;
      Reset();  // any other error may leave a size the decoder has not allocated for
      break;
    }
    const size_t reached = std::min(length, start + static_cast<size_t>(used));
    if (type == XVID_TYPE_VOL) {
      m_announcedWidth = width;
      m_announcedHeight = height;
      if (!Fits(width, height, output)) {
        result.refused = true;
        Reset();
        break;
      }
    } else if (type <= 0 && HoldsVolStartCode(bitstream, pos, reached)) {
      // The decoder read a header without accepting it; it may have taken the new size
      // without making room for it.
      Reset();
      break;
    }
    if (used < 1 || type > 0) break;
    pos = reached;
    if (length - pos < kRepeatMinimum) break;
  }
  return result;
}

}  // namespace media
