// Planar decoding through xvid_decore, and the comparisons of two decoded pictures.
#include "tests/flip/planar_decoder.h"

#include <xvid.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "media/decode/xvid_global.h"

namespace flip_test {
namespace {

// Turns MPEG-4 bitstreams into separate y, u and v planes and measures how far two decoded
// pictures lie apart. One library handle serves a decoder from construction to destruction, and
// predicted pictures build on what that handle decoded before, so a stream's pictures go through
// one decoder in order. Mirrored reverses the rows of a decoded picture, which can then be held
// against another by Psnr or MaxDifference.
std::vector<uint8_t> MirrorPlane(const std::vector<uint8_t>& plane, int width, int height) {
  std::vector<uint8_t> out(plane.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(&out[static_cast<size_t>(height - 1 - y) * width],
                &plane[static_cast<size_t>(y) * width], static_cast<size_t>(width));
  }
  return out;
}

}  // namespace

Planes Planes::Mirrored() const {
  Planes out = *this;
  out.y = MirrorPlane(y, width, height);
  out.u = MirrorPlane(u, width / 2, height / 2);
  out.v = MirrorPlane(v, width / 2, height / 2);
  return out;
}

// When the library or the handle cannot be set up, m_handle stays null; nothing is reported here,
// but each Decode then returns false.
PlanarDecoder::PlanarDecoder(int width, int height) : m_width(width), m_height(height) {
  if (!media::InitXvidOnce()) return;
  xvid_dec_create_t create;
  std::memset(&create, 0, sizeof(create));
  create.version = XVID_VERSION;
  if (xvid_decore(nullptr, XVID_DEC_CREATE, &create, nullptr) >= 0) m_handle = create.handle;
}

PlanarDecoder::~PlanarDecoder() {
  if (m_handle != nullptr) xvid_decore(m_handle, XVID_DEC_DESTROY, nullptr, nullptr);
}

bool PlanarDecoder::Decode(const std::vector<uint8_t>& bitstream, Planes* out) {
  if (m_handle == nullptr) return false;
  out->width = m_width;
  out->height = m_height;
  out->y.assign(static_cast<size_t>(m_width) * m_height, 0);
  out->u.assign(static_cast<size_t>(m_width / 2) * (m_height / 2), 0);
  out->v.assign(out->u.size(), 0);
  size_t pos = 0;
  // A call that reads only a layer header makes no picture; the picture follows in the next.
  for (int call = 0; call < 4 && pos < bitstream.size(); ++call) {
    xvid_dec_frame_t frame;
    std::memset(&frame, 0, sizeof(frame));
    frame.version = XVID_VERSION;
    frame.bitstream = const_cast<uint8_t*>(bitstream.data() + pos);
    frame.length = static_cast<int>(bitstream.size() - pos);
    frame.output.csp = XVID_CSP_PLANAR;
    frame.output.plane[0] = out->y.data();
    frame.output.plane[1] = out->u.data();
    frame.output.plane[2] = out->v.data();
    frame.output.stride[0] = m_width;
    frame.output.stride[1] = m_width / 2;
    frame.output.stride[2] = m_width / 2;
    xvid_dec_stats_t stats;
    std::memset(&stats, 0, sizeof(stats));
    stats.version = XVID_VERSION;
    const int used = xvid_decore(m_handle, XVID_DEC_DECODE, &frame, &stats);
    // Zero bytes used would leave pos where it is, and a negative result is an error code, so both
    // end the attempt.
    if (used <= 0) return false;
    pos += static_cast<size_t>(used);
    // The type is positive for a decoded picture and negative for a layer header, which sends the
    // loop round again from the new pos.
    if (stats.type > 0) return true;
  }
  return false;
}

double Psnr(const Planes& a, const Planes& b) {
  double sum = 0;
  size_t count = 0;
  auto add = [&](const std::vector<uint8_t>& p, const std::vector<uint8_t>& q) {
    for (size_t i = 0; i < p.size() && i < q.size(); ++i) {
      const double d = static_cast<double>(p[i]) - q[i];
      sum += d * d;
    }
    count += p.size();
  };
  add(a.y, b.y);
  add(a.u, b.u);
  add(a.v, b.v);
  // Equal pictures would divide by zero below.
  if (sum == 0 || count == 0) return 99.0;
  // The squared differences of all planes share one mean: a mean of 1 gives 10 * log10(65025),
  // about 48.1 dB.
  return 10.0 * std::log10(255.0 * 255.0 * static_cast<double>(count) / sum);
}

int MaxDifference(const Planes& a, const Planes& b) {
  int worst = 0;
  auto scan = [&](const std::vector<uint8_t>& p, const std::vector<uint8_t>& q) {
    // Counts as the largest difference two 8-bit samples can have, which the scan below cannot
    // lower.
    if (p.size() != q.size()) worst = 255;
    for (size_t i = 0; i < p.size() && i < q.size(); ++i) {
      worst = std::max(worst, std::abs(static_cast<int>(p[i]) - q[i]));
    }
  };
  scan(a.y, b.y);
  scan(a.u, b.u);
  scan(a.v, b.v);
  return worst;
}

}  // namespace flip_test
