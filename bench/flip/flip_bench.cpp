// Pictures per second of VerticalFlipper on the synthetic camera's streams (libxvidcore, a key
// picture every 25, bottom row first) at 352 x 288 and 720 x 576, fine and coarse quantisers,
// with sensor-like noise on the fine ones; beside it, libxvidcore decoding the same pictures
// to planes, the least a re-encoding would cost. Every picture must be turned, or the
// benchmark fails. Figures are medians over several rounds.
#include <xvid.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "media/decode/xvid_global.h"
#include "media/flip/flip_vertical.h"
#include "sim/camera/test_pattern.h"
#include "sim/camera/xvid_encoder.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kPictures = 100;
// An odd count gives Median a true middle value.
constexpr int kRounds = 7;

// main sets the first four fields; Make fills pictures and adds up their sizes in bytes, and both
// measurements then only read them.
struct Stream {
  int width, height, quantiser, noise;
  std::vector<std::vector<uint8_t>> pictures;
  size_t bytes = 0;
};

bool Make(Stream* s) {
  auto encoder = sim::XvidEncoder::Create(s->width, s->height, s->quantiser, 25);
  if (!encoder) return false;
  std::vector<uint8_t> pixels(static_cast<size_t>(s->width) * s->height * 3);
  // The fixed seed gives every run the same noise. It must not be zero, because the shifts and
  // exclusive-ors below would then yield zero for ever.
  uint32_t random = 0x2468ACE1;
  for (int i = 0; i < kPictures; ++i) {
    sim::DrawTestPattern(pixels.data(), s->width, s->height, 0, static_cast<uint32_t>(i),
                         "12:34:56");
    for (uint8_t& byte : pixels) {
      if (s->noise == 0) break;
      random ^= random << 13;
      random ^= random >> 17;
      random ^= random << 5;
      // Adds a whole number from -noise to +noise. With noise 6 the remainder is 0 to 12, so the
      // change is -6 to 6; a byte of 3 changed by -6 is held at 0 rather than wrapping to 253.
      byte = static_cast<uint8_t>(
          std::clamp(byte + static_cast<int>(random % (2 * s->noise + 1)) - s->noise, 0, 255));
    }
    s->pictures.push_back(encoder->Encode(pixels.data(), sim::XvidEncoder::Order::kBottomUp));
    if (s->pictures.back().empty()) return false;
    s->bytes += s->pictures.back().size();
  }
  return true;
}

// Seconds to turn every picture; negative when one could not be turned.
double FlipAll(const Stream& s) {
  // Created before the clock starts, so its construction is not timed, and used for the whole
  // stream in order.
  media::flip::VerticalFlipper flipper;
  std::vector<uint8_t> out;
  const auto start = Clock::now();
  for (const auto& p : s.pictures) {
    if (!flipper.Flip(p.data(), p.size(), &out)) return -1;
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds to decode every picture to planes; negative when libxvidcore fails.
double DecodeAll(const Stream& s) {
  xvid_dec_create_t create;
  std::memset(&create, 0, sizeof(create));
  create.version = XVID_VERSION;
  if (xvid_decore(nullptr, XVID_DEC_CREATE, &create, nullptr) < 0) return -1;
  // One full-size plane and two of a quarter the size: 352 x 288 needs 101376 + 2 x 25344 = 152064
  // bytes.
  std::vector<uint8_t> planes(static_cast<size_t>(s.width) * s.height * 3 / 2);
  double seconds = 0;
  bool ok = true;
  const auto start = Clock::now();
  for (const auto& p : s.pictures) {
    size_t pos = 0;
    // One call may use up only part of the data, such as a stream header, so decoding resumes at
    // pos until a picture comes out, for four calls at most.
    for (int call = 0; call < 4 && pos < p.size(); ++call) {
      xvid_dec_frame_t frame;
      std::memset(&frame, 0, sizeof(frame));
      frame.version = XVID_VERSION;
      frame.bitstream = const_cast<uint8_t*>(p.data() + pos);
      frame.length = static_cast<int>(p.size() - pos);
      frame.output.csp = XVID_CSP_PLANAR;
      frame.output.plane[0] = planes.data();
      frame.output.plane[1] = planes.data() + s.width * s.height;
      // The third plane follows the first and a quarter: at 352 x 288 the second starts at 101376
      // and the third at 126720.
      frame.output.plane[2] = planes.data() + s.width * s.height * 5 / 4;
      frame.output.stride[0] = s.width;
      frame.output.stride[1] = frame.output.stride[2] = s.width / 2;
      xvid_dec_stats_t stats;
      std::memset(&stats, 0, sizeof(stats));
      stats.version = XVID_VERSION;
      const int used = xvid_decore(create.handle, XVID_DEC_DECODE, &frame, &stats);
      // This leaves only the inner loop; ok stays false, so the result is -1, but the decoder is
      // still destroyed first.
      if (used <= 0) {
        ok = false;
        break;
      }
      pos += static_cast<size_t>(used);
      // A positive type is a decoded picture; zero or below means none came out of this call.
      if (stats.type > 0) break;
    }
  }
  seconds = std::chrono::duration<double>(Clock::now() - start).count();
  xvid_decore(create.handle, XVID_DEC_DESTROY, nullptr, nullptr);
  return ok ? seconds : -1;
}

// Sorts its own copy, so the caller's order is kept. The list must not be empty; of seven values
// it returns the one at index 3.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  if (!media::InitXvidOnce()) {
    std::fprintf(stderr, "flip_bench: libxvidcore cannot start\n");
    return 1;
  }
  Stream streams[] = {{352, 288, 4, 0, {}},
                      {352, 288, 2, 6, {}},
                      {720, 576, 4, 0, {}},
                      {720, 576, 2, 6, {}},
                      {720, 576, 12, 0, {}}};
  std::printf("%-9s %5s %5s %10s %14s %14s %8s\n", "size", "quant", "noise", "kB/picture",
              "flip pict/s", "decode pict/s", "ratio");
  for (Stream& s : streams) {
    if (!Make(&s)) {
      std::fprintf(stderr, "flip_bench: libxvidcore could not encode %dx%d\n", s.width, s.height);
      return 1;
    }
    std::vector<double> flip, decode;
    // Turning and decoding alternate, so a slow spell of the machine tends to affect both.
    for (int round = 0; round < kRounds; ++round) {
      const double f = FlipAll(s);
      const double d = DecodeAll(s);
      if (f < 0 || d < 0) {
        std::fprintf(stderr, "flip_bench: %dx%d q%d: a picture could not be %s\n", s.width,
                     s.height, s.quantiser, f < 0 ? "turned" : "decoded");
        return 1;
      }
      flip.push_back(f);
      decode.push_back(d);
    }
    const double f = Median(flip), d = Median(decode);
    // The ratio compares times, so below 1 turning is faster: 0.05 s against 0.10 s for 100
    // pictures prints 2000, 1000 and 0.50.
    std::printf("%4dx%-4d %5d %5d %10.1f %14.0f %14.0f %8.2f\n", s.width, s.height, s.quantiser,
                s.noise, s.bytes / 1024.0 / kPictures, kPictures / f, kPictures / d, f / d);
  }
  return 0;
}
