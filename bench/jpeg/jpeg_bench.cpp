// Encoding speed of JpegEncoder beside libjpeg-turbo's own compressor, with and without its
// SIMD code, on the same photograph-like pictures at quality 100, 4:2:0.
//
// libjpeg-turbo decides once per process whether to use SIMD, from JSIMD_FORCENONE, so the
// measuring happens in two child processes (this program started again with --measure), one
// with the variable cleared and one with it set. Each child times our encoder and
// libjpeg-turbo in alternating rounds, so that both see the same load on a shared machine, and
// keeps each one's fastest round.
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "media/jpeg/jpeg_encoder.h"
#include "test_pictures.h"

namespace {

struct Size {
  int width, height;
};
const Size kSizes[] = {{176, 144}, {352, 288}, {720, 576}};
constexpr int kRounds = 15;

double Megapixels(const Size& s) {
  return s.width * static_cast<double>(s.height) / 1e6;
}

// Calls `work` `calls` times and returns the seconds per call.
double Time(const std::function<void()>& work, int calls) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

// Child: for each size one line "W H ours ours-plain turbo bytes-ours bytes-turbo", speeds in
// megapixels per second.
int Measure() {
  tjhandle handle = tjInitCompress();
  if (!handle) return 1;
  media::JpegEncoder vector_encoder, plain_encoder;
  vector_encoder.Init(100);
  plain_encoder.Init(100);
  plain_encoder.SetVectorCode(media::JpegEncoder::VectorCode::kOff);
  for (const Size& s : kSizes) {
    auto picture = jpegtest::MakePicture(jpegtest::Content::kPhoto, s.width, s.height);
    std::vector<uint8_t> out(static_cast<size_t>(s.width) * s.height * 4 + 4096);
    unsigned long turbo_capacity = tjBufSize(s.width, s.height, TJSAMP_420);
    unsigned char* turbo_out = tjAlloc(static_cast<int>(turbo_capacity));
    size_t length = 0;
    unsigned long turbo_size = 0;
    bool ok = true;
    auto ours = [&] { ok &= vector_encoder.Encode(picture, out.data(), out.size(), &length) == 1; };
    auto plain = [&] { ok &= plain_encoder.Encode(picture, out.data(), out.size(), &length) == 1; };
    auto turbo = [&] {
      turbo_size = turbo_capacity;
      ok &= tjCompress2(handle, picture.pixels.data(), s.width, picture.Stride(), s.height,
                        TJPF_BGR, &turbo_out, &turbo_size, TJSAMP_420, 100,
                        TJFLAG_BOTTOMUP | TJFLAG_NOREALLOC) == 0;
    };
    // About 40 ms per round and encoder.
    int calls = std::max(1, static_cast<int>(0.04 / Time(turbo, 3)));
    double best[3] = {1e9, 1e9, 1e9};
    for (int r = 0; r < kRounds; ++r) {
      best[0] = std::min(best[0], Time(ours, calls));
      best[1] = std::min(best[1], Time(plain, calls));
      best[2] = std::min(best[2], Time(turbo, calls));
    }
    tjFree(turbo_out);
    if (!ok) return 1;
    std::printf("%d %d %.3f %.3f %.3f %zu %lu\n", s.width, s.height, Megapixels(s) / best[0],
                Megapixels(s) / best[1], Megapixels(s) / best[2], length, turbo_size);
  }
  tjDestroy(handle);
  return 0;
}

struct Figures {
  double ours, plain, turbo;
  size_t bytes_ours;
  unsigned long bytes_turbo;
};

// Runs this program with --measure, JSIMD_FORCENONE cleared or set; figures by width.
std::map<int, Figures> MeasureInChild(bool turbo_simd) {
  std::map<int, Figures> figures;
  // "/proc/self/exe" would name the shell in the child, so our own path is spelled out.
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return figures;
  self[n] = 0;
  std::string command =
      std::string(turbo_simd ? "env -u JSIMD_FORCENONE '" : "env JSIMD_FORCENONE=1 '") + self +
      "' --measure";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return figures;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    int w = 0, h = 0;
    Figures f = {};
    if (std::sscanf(line, "%d %d %lf %lf %lf %zu %lu", &w, &h, &f.ours, &f.plain, &f.turbo,
                    &f.bytes_ours, &f.bytes_turbo) == 7) {
      figures[w] = f;
    }
  }
  if (pclose(pipe) != 0) figures.clear();
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--measure") == 0) return Measure();

  media::JpegEncoder probe;
  probe.Init(100);
  std::printf("JpegEncoder vector code: %s\n",
              probe.UsesVectorCode() ? "AVX2" : "not available (plain C++ in both columns)");
  std::map<int, Figures> simd = MeasureInChild(true);
  std::map<int, Figures> scalar = MeasureInChild(false);
  if (simd.size() != std::size(kSizes) || scalar.size() != std::size(kSizes)) {
    std::printf("a measuring run failed\n");
    return 1;
  }
  std::printf(
      "photograph-like picture, quality 100, 4:2:0; megapixels per second, best of %d\n"
      "rounds; each ratio is taken against the run of ours beside it\n",
      kRounds);
  std::printf("%-8s | %7s %11s %6s | %7s %9s %6s | %8s %8s | %8s %11s\n", "size", "ours",
              "turbo-SIMD", "ratio", "ours", "turbo-C", "ratio", "ours-C++", "", "bytes",
              "bytes-turbo");
  for (const Size& s : kSizes) {
    const Figures& a = simd[s.width];
    const Figures& b = scalar[s.width];
    char label[32];
    std::snprintf(label, sizeof label, "%dx%d", s.width, s.height);
    std::printf("%-8s | %7.1f %11.1f %5.2fx | %7.1f %9.1f %5.2fx | %8.1f %8s | %8zu %11lu\n", label,
                a.ours, a.turbo, a.ours / a.turbo, b.ours, b.turbo, b.ours / b.turbo,
                std::max(a.plain, b.plain), "", a.bytes_ours, a.bytes_turbo);
  }
  return 0;
}
