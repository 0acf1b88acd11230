// Pictures per second of StreamDecoder against a loop of plain xvid_decore calls on the same
// bitstreams, at 352 x 288 and 720 x 576, at a low and a high bit rate.
//
// The streams are the synthetic camera's test pattern coded by libxvidcore (a key picture
// every 25; the high bit rate one with sensor-like noise on every picture and the finest
// quantiser) and, when ffmpeg is installed, ffmpeg's moving test picture coded by ffmpeg's
// own MPEG-4 encoder. The wrapper decodes form-A payloads (checksum, scrambled bytes, a mask
// block with two masks); the plain loop decodes the bare bitstream with the same calls the
// wrapper makes. Before anything is timed both decode every picture and the pictures are
// compared: StreamDecoder's must equal the plain decoding with the two mask rectangles
// painted black, or the benchmark fails. Then the two take turns over several rounds (the
// side that starts a round alternates); the figures are medians over the rounds and the
// extra time is the ratio within each round, as its median with the lowest and highest round.
#include <xvid.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/rounds.h"
#include "bench/support/scratch_folder.h"
#include "bench_streams.h"
#include "media/decode/stream_decoder.h"
#include "media/decode/xvid_global.h"
#include "sim/camera/payload_wrap.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kPictures = 250;
constexpr int kRounds = 9;
constexpr double kSecondsPerRound = 0.15;  // of each side, at least one pass over the stream

// Decodes every bitstream with plain xvid_decore calls; calls `picture` after each one that
// gave a picture. The number of pictures decoded.
template <typename OnPicture>
int PlainDecode(const std::vector<Bytes>& bitstreams, int width, Bytes* out, OnPicture picture) {
  xvid_dec_create_t create;
  std::memset(&create, 0, sizeof(create));
  create.version = XVID_VERSION;
  if (xvid_decore(nullptr, XVID_DEC_CREATE, &create, nullptr) < 0) return 0;
  int decoded = 0;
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
      if (used >= 1 && stats.type > 0) {
        ++decoded;
        picture(decoded - 1);
      }
      if (used < 1 || stats.type > 0) break;
      pos += static_cast<size_t>(used);
      if (b.size() - pos < 12) break;
    }
  }
  xvid_decore(create.handle, XVID_DEC_DESTROY, nullptr, nullptr);
  return decoded;
}

struct Wrapped {
  std::vector<Bytes> payloads;
  sim::WrapOptions options;
};

Wrapped Wrap(const bench::BenchStream& s) {
  Wrapped w;
  w.options.kind = sim::PayloadKind::kA;
  w.options.scrambleKey = 0x5A;
  w.options.tagMask = 0x11223344;
  w.options.maskBlock = true;
  w.options.masks = {{0, 0, 64, 32}, {s.width - 64, s.height - 32, s.width, s.height}};
  w.options.pictureHeight = s.height;
  for (const Bytes& b : s.pictures)
    w.payloads.push_back(sim::WrapPayload(b.data(), b.size(), w.options));
  return w;
}

// What StreamDecoder must leave of a plain picture: the mask rectangles black. They are given
// as the viewer sees them; the decoder's rows count from the bottom of the screen.
void PaintMasks(Bytes* picture, int width, int height, const std::vector<sim::ScreenRect>& masks) {
  for (const sim::ScreenRect& r : masks) {
    for (int row = height - r.bottom; row < height - r.top; ++row) {
      std::memset(picture->data() + (static_cast<size_t>(row) * width + r.left) * 3, 0,
                  static_cast<size_t>(r.right - r.left) * 3);
    }
  }
}

// Decodes every picture both ways and compares them; empty when all are equal.
std::string Compare(const bench::BenchStream& s, Wrapped& w) {
  const size_t size = static_cast<size_t>(s.width) * s.height * 3;
  std::vector<Bytes> plain;
  Bytes out(size);
  const int decoded = PlainDecode(s.pictures, s.width, &out, [&](int) { plain.push_back(out); });
  if (decoded != static_cast<int>(s.pictures.size())) {
    return "xvid_decore gave " + std::to_string(decoded) + " pictures of " +
           std::to_string(s.pictures.size());
  }
  media::StreamDecoder decoder(w.options.scrambleKey, w.options.tagMask);
  if (decoder.Begin(s.width, s.height) != 0) return "StreamDecoder did not begin";
  for (size_t i = 0; i < w.payloads.size(); ++i) {
    std::fill(out.begin(), out.end(), 0x77);
    if (decoder.Decode(w.payloads[i].data(), w.payloads[i].size(), out.data(), out.size()) != 0) {
      return "StreamDecoder refused picture " + std::to_string(i);
    }
    PaintMasks(&plain[i], s.width, s.height, w.options.masks);
    if (out != plain[i]) {
      size_t at = 0;
      while (out[at] == plain[i][at]) ++at;
      return "picture " + std::to_string(i) + " differs from xvid_decore's, first at byte " +
             std::to_string(at);
    }
  }
  return "";
}

// Seconds per picture of `passes` passes of plain decode calls over every picture.
std::optional<double> PlainPasses(const bench::BenchStream& s, int passes, Bytes* out,
                                  std::string* why) {
  const auto start = Clock::now();
  for (int k = 0; k < passes; ++k) {
    const int decoded = PlainDecode(s.pictures, s.width, out, [](int) {});
    if (decoded != static_cast<int>(s.pictures.size())) {
      *why = "xvid_decore gave " + std::to_string(decoded) + " pictures";
      return std::nullopt;
    }
  }
  return std::chrono::duration<double>(Clock::now() - start).count() /
         (static_cast<double>(passes) * s.pictures.size());
}

// Seconds per picture of `passes` passes of StreamDecoder over every payload; each pass has a
// decoder of its own, as the plain passes have.
std::optional<double> WrapperPasses(const bench::BenchStream& s, Wrapped& w, int passes, Bytes* out,
                                    std::string* why) {
  double seconds = 0;
  for (int k = 0; k < passes; ++k) {
    media::StreamDecoder decoder(w.options.scrambleKey, w.options.tagMask);
    if (decoder.Begin(s.width, s.height) != 0) {
      *why = "StreamDecoder did not begin";
      return std::nullopt;
    }
    int decoded = 0;
    const auto start = Clock::now();
    for (Bytes& p : w.payloads) {
      decoded += decoder.Decode(p.data(), p.size(), out->data(), out->size()) == 0;
    }
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
    if (decoded != static_cast<int>(w.payloads.size())) {
      *why = "StreamDecoder decoded " + std::to_string(decoded) + " pictures";
      return std::nullopt;
    }
  }
  return seconds / (static_cast<double>(passes) * s.pictures.size());
}

// One line of figures, or a line saying why there are none. False when it could not measure.
bool Run(const bench::BenchStream& s) {
  char label[128];
  const double bytesPerPicture = static_cast<double>(s.Bytes()) / s.pictures.size();
  std::snprintf(label, sizeof label, "%4dx%-4d %-28s %5.1f KB %5.0f kbit/s", s.width, s.height,
                s.name.c_str(), bytesPerPicture / 1024.0, bytesPerPicture * 8 * 25 / 1000);
  Wrapped w = Wrap(s);
  const std::string difference = Compare(s, w);
  if (!difference.empty()) {
    std::printf("%s: FAILED, %s\n", label, difference.c_str());
    return false;
  }
  Bytes out(static_cast<size_t>(s.width) * s.height * 3);
  std::string why;
  const std::optional<double> probe = PlainPasses(s, 1, &out, &why);
  if (!probe) {
    std::printf("%s: FAILED, %s\n", label, why.c_str());
    return false;
  }
  // Rounds of a fast stream are made long enough for the clock and the scheduler.
  const int passes =
      std::max(1, static_cast<int>(kSecondsPerRound / (*probe * s.pictures.size()) + 0.5));
  const bench::RoundsResult result = bench::RunInterleaved(
      kRounds, {[&](std::string* reason) { return PlainPasses(s, passes, &out, reason); },
                [&](std::string* reason) { return WrapperPasses(s, w, passes, &out, reason); }});
  if (!result.failure.empty()) {
    std::printf("%s: FAILED, %s\n", label, result.failure.c_str());
    return false;
  }
  const bench::Spread plain = *bench::Summarise(result.measures[0]);
  const bench::Spread wrapper = *bench::Summarise(result.measures[1]);
  const bench::Spread extra = *bench::Summarise(bench::RatiosAgainst(result, 1, 0));
  std::printf(
      "%s: xvid_decore %8.1f/s  StreamDecoder %8.1f/s  time against xvid_decore %+6.2f %% "
      "(%+.2f to %+.2f)\n",
      label, 1 / plain.median, 1 / wrapper.median, (extra.median - 1) * 100, (extra.low - 1) * 100,
      (extra.high - 1) * 100);
  std::fflush(stdout);
  return true;
}

}  // namespace

int main() {
  if (!media::InitXvidOnce()) {
    std::fprintf(stderr, "decode_bench: libxvidcore did not initialise\n");
    return 1;
  }
  const bench::ScratchFolder scratch("tavix_decode_bench_");
  if (scratch.Path().empty()) {
    std::fprintf(stderr, "decode_bench: cannot make a temporary folder\n");
    return 1;
  }
  std::printf(
      "%d pictures a stream (bit rate at 25 pictures a second); pictures per second as the\n"
      "median of %d interleaved rounds; the extra time is StreamDecoder's over xvid_decore's\n"
      "within each round: median (lowest to highest). Every picture of both sides is compared\n"
      "before the timing; a difference (the two masks aside) fails the benchmark.\n",
      kPictures, kRounds);
  int failures = 0;
  for (const auto& [width, height] : {std::pair{352, 288}, std::pair{720, 576}}) {
    struct Kind {
      const char* name;
      int quantiser, noise;
    };
    for (const Kind& k :
         {Kind{"xvid pattern q8 (low)", 8, 0}, Kind{"xvid pattern+noise q2 (high)", 2, 6}}) {
      std::string why;
      std::optional<bench::BenchStream> s =
          bench::TestPatternStream(width, height, k.quantiser, k.noise, kPictures, &why);
      if (!s) {
        std::printf("%4dx%-4d %s: FAILED, %s\n", width, height, k.name, why.c_str());
        ++failures;
        continue;
      }
      s->name = k.name;
      failures += !Run(*s);
    }
    std::string why;
    std::optional<bench::BenchStream> s =
        bench::FfmpegStream(width, height, 3, kPictures, scratch.Path(), &why);
    if (!s) {
      std::printf("%4dx%-4d ffmpeg testsrc2 q3: skipped, %s\n", width, height, why.c_str());
      continue;
    }
    s->name = "ffmpeg testsrc2 q3";
    failures += !Run(*s);
  }
  return failures == 0 ? 0 : 1;
}
