// Pictures per second of StreamDecoder against a loop of plain xvid_decore calls on the same
// bitstream, at 352 x 288 and 720 x 576.
//
// The stream is the synthetic camera's test pattern (a key frame every 25 pictures). The
// wrapper decodes form-A payloads (checksum, scrambled bytes, a mask block with two masks);
// the plain loop decodes the bare bitstream with the same calls the wrapper makes. Each side
// runs several rounds in turn and the fastest round counts, which keeps other work on the
// machine out of the figures.
#include <xvid.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "media/decode/stream_decoder.h"
#include "media/decode/xvid_global.h"
#include "sim/camera/payload_wrap.h"
#include "sim/camera/test_pattern.h"
#include "sim/camera/xvid_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kPictures = 250;
constexpr int kRounds = 15;

// Seconds for one pass of plain decode calls over every picture.
double PlainPass(const std::vector<Bytes>& bitstreams, int width, int height, Bytes* out) {
  xvid_dec_create_t create;
  std::memset(&create, 0, sizeof(create));
  create.version = XVID_VERSION;
  xvid_decore(nullptr, XVID_DEC_CREATE, &create, nullptr);
  const auto start = Clock::now();
  for (const Bytes& b : bitstreams) {
    size_t pos = 0;
    for (;;) {
      xvid_dec_frame_t frame;
      std::memset(&frame, 0, sizeof(frame));
      frame.version = XVID_VERSION;
      frame.bitstream = const_cast<uint8_t*>(b.data() + pos);
      frame.length = static_cast<int>(b.size() - pos);
      frame.output.csp = XVID_CSP_BGR;
      frame.output.plane[0] = out->data();
      frame.output.stride[0] = width * 3;
      xvid_dec_stats_t stats;
      std::memset(&stats, 0, sizeof(stats));
      stats.version = XVID_VERSION;
      const int used = xvid_decore(create.handle, XVID_DEC_DECODE, &frame, &stats);
      if (used < 1 || stats.type > 0) break;
      pos += static_cast<size_t>(used);
      if (b.size() - pos < 12) break;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  xvid_decore(create.handle, XVID_DEC_DESTROY, nullptr, nullptr);
  (void)height;
  return seconds;
}

// Seconds for one pass of StreamDecoder over every payload.
double WrapperPass(std::vector<Bytes>* payloads, int width, int height, Bytes* out, uint8_t key,
                   uint32_t tagMask) {
  media::StreamDecoder decoder(key, tagMask);
  decoder.Begin(width, height);
  const auto start = Clock::now();
  for (Bytes& p : *payloads) decoder.Decode(p.data(), p.size(), out->data(), out->size());
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Run(int width, int height) {
  auto encoder = sim::XvidEncoder::Create(width, height, 4, 25);
  if (!encoder) {
    std::printf("%dx%d: no encoder\n", width, height);
    return;
  }
  std::vector<Bytes> bitstreams;
  std::vector<Bytes> payloads;
  Bytes picture(static_cast<size_t>(width) * height * 3);
  sim::WrapOptions wrap;
  wrap.kind = sim::PayloadKind::kA;
  wrap.scrambleKey = 0x5A;
  wrap.tagMask = 0x11223344;
  wrap.maskBlock = true;
  wrap.masks = {{0, 0, 64, 32}, {width - 64, height - 32, width, height}};
  wrap.pictureHeight = height;
  size_t bytes = 0;
  for (int i = 0; i < kPictures; ++i) {
    sim::DrawTestPattern(picture.data(), width, height, 0, static_cast<uint32_t>(i), "12:34:56");
    bitstreams.push_back(encoder->Encode(picture.data(), sim::XvidEncoder::Order::kBottomUp));
    payloads.push_back(sim::WrapPayload(bitstreams.back().data(), bitstreams.back().size(), wrap));
    bytes += bitstreams.back().size();
  }
  Bytes out(static_cast<size_t>(width) * height * 3);
  double plain = 1e9;
  double wrapper = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    plain = std::min(plain, PlainPass(bitstreams, width, height, &out));
    wrapper = std::min(wrapper,
                       WrapperPass(&payloads, width, height, &out, wrap.scrambleKey, wrap.tagMask));
  }
  std::printf(
      "%4dx%-4d %3d pictures, %6.1f KB a picture: xvid_decore %8.1f pictures/s, "
      "StreamDecoder %8.1f pictures/s, time against xvid_decore %+.2f %%\n",
      width, height, kPictures, bytes / 1024.0 / kPictures, kPictures / plain, kPictures / wrapper,
      (wrapper / plain - 1.0) * 100.0);
}

}  // namespace

int main() {
  if (!media::InitXvidOnce()) {
    std::printf("libxvidcore did not initialise\n");
    return 1;
  }
  Run(352, 288);
  Run(720, 576);
  return 0;
}
