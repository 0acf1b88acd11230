// Encoding through xvid_encore, with the stream headers repeated at key frames.
#include "sim/camera/xvid_encoder.h"

#include <xvid.h>

#include <algorithm>
#include <cstring>

#include "media/decode/vol_header.h"
#include "media/decode/xvid_global.h"

namespace sim {
namespace {

// Turns pictures into a bitstream, one Encode call per picture, through an encoder handle that
// Create opens and the destructor closes. Output lands in a buffer sized once at creation and is
// copied out on each call. The headers found ahead of the first picture are remembered and put
// before later key frames that lack them, which FirstPicture shows by locating the picture's start
// code. Calls change the buffer and the encoder's state, so one object must not encode on two
// threads at once.
constexpr int kUnrestrictedProfile = 0xF5;

// Offset of the first picture (VOP) start code, or size when there is none.
size_t FirstPicture(const std::vector<uint8_t>& data, size_t size) {
  const media::StartCode code = media::FindVolOrVop(data.data(), size);
  size_t at = code.offset;
  if (code.kind == media::StartCodeKind::kNone) return size;
  if (code.kind == media::StartCodeKind::kVop) return at;
  // A VOL came first: the picture follows it.
  const media::StartCode next = media::FindVolOrVop(data.data() + at + 4, size - at - 4);
  // The second search starts 4 bytes past the VOL's offset, beyond its start code, so its result
  // is relative to that point.
  return next.kind == media::StartCodeKind::kVop ? at + 4 + next.offset : size;
}

}  // namespace

std::unique_ptr<XvidEncoder> XvidEncoder::Create(int width, int height, int quantiser,
                                                 int keyInterval) {
  if (width <= 0 || height <= 0 || !media::InitXvidOnce()) return nullptr;
  xvid_enc_create_t create;
  std::memset(&create, 0, sizeof(create));
  create.version = XVID_VERSION;
  create.profile = kUnrestrictedProfile;
  create.width = width;
  create.height = height;
  create.fincr = 1;
  create.fbase = 25;
  create.max_key_interval = std::max(1, keyInterval);
  // Without B-frames the encoder need not hold pictures back for reordering, so each call can
  // return its own picture's bits.
  create.max_bframes = 0;
  if (xvid_encore(nullptr, XVID_ENC_CREATE, &create, nullptr) < 0 || create.handle == nullptr) {
    return nullptr;
  }
  std::unique_ptr<XvidEncoder> encoder(new XvidEncoder());
  encoder->m_handle = create.handle;
  encoder->m_width = width;
  encoder->m_height = height;
  // Values outside the range are pulled in silently: 1 becomes 2, which the buffer size below
  // counts on.
  encoder->m_quantiser = std::clamp(quantiser, 2, 31);
  // An intra picture at quantiser 2 stays well below 3 bytes a pixel.
  encoder->m_buffer.resize(static_cast<size_t>(width) * height * 3 + 4096);
  return encoder;
}

XvidEncoder::~XvidEncoder() {
  if (m_handle != nullptr) xvid_encore(m_handle, XVID_ENC_DESTROY, nullptr, nullptr);
}

std::vector<uint8_t> XvidEncoder::Encode(const uint8_t* pixels, Order order, bool* keyFrame) {
  xvid_enc_frame_t frame;
  std::memset(&frame, 0, sizeof(frame));
  frame.version = XVID_VERSION;
  frame.vop_flags = XVID_VOP_HALFPEL | XVID_VOP_INTER4V | XVID_VOP_HQACPRED;
  frame.motion = XVID_ME_ADVANCEDDIAMOND16 | XVID_ME_HALFPELREFINE16;
  frame.input.csp = XVID_CSP_BGR | (order == Order::kBottomUp ? XVID_CSP_VFLIP : 0);
  frame.input.plane[0] = const_cast<uint8_t*>(pixels);
  frame.input.stride[0] = m_width * 3;
  // Leaves the choice of key frame to the encoder, within the interval set at creation.
  frame.type = XVID_TYPE_AUTO;
  frame.quant = m_quantiser;
  frame.bitstream = m_buffer.data();
  frame.length = static_cast<int>(m_buffer.size());

  xvid_enc_stats_t stats;
  std::memset(&stats, 0, sizeof(stats));
  stats.version = XVID_VERSION;
  const int length = xvid_encore(m_handle, XVID_ENC_ENCODE, &frame, &stats);
  if (length <= 0) return {};
  const size_t size = static_cast<size_t>(length);
  const bool key = (frame.out_flags & XVID_KEYFRAME) != 0;
  if (keyFrame != nullptr) *keyFrame = key;

  std::vector<uint8_t> out;
  // Only the first size bytes belong to this picture; the rest of the buffer may hold remains of
  // earlier ones.
  const size_t picture = FirstPicture(m_buffer, size);
  if (m_headers.empty() && picture > 0 && picture < size) {
    m_headers.assign(m_buffer.begin(), m_buffer.begin() + picture);
  }
  // The encoder writes its headers once; repeat them before every later key frame.
  if (key && picture == 0) out = m_headers;
  out.insert(out.end(), m_buffer.begin(), m_buffer.begin() + size);
  return out;
}

}  // namespace sim
