// Encoding speed and quality of JpegEncoder beside libjpeg-turbo's compressor with libjpeg's
// default accurate integer DCT (islow) and its fast integer DCT (ifast), with and without
// libjpeg-turbo's SIMD code, on the same photograph-like pictures at quality 100, 4:2:0.
// The TurboJPEG interface takes the accurate DCT from quality 96 on whatever its flags say, so
// libjpeg-turbo is driven through its libjpeg interface, where the DCT is chosen by name.
//
// libjpeg-turbo decides once per process whether to use SIMD, from JSIMD_FORCENONE, so the
// measuring happens in two child processes (this program started again with --measure), one
// with the variable cleared and one with it set. Each child encodes the same picture with
// every encoder in interleaved rounds (the encoder that starts a round turns from round to
// round), so that all of them see the same load on a shared machine. The speeds are medians
// over the rounds; each ratio is taken within a round, between the two encoders run side by
// side, and given as the median with the lowest and highest round. The quality is the PSNR
// of each encoder's file, decoded by libjpeg-turbo, against the source picture.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/child_process.h"
#include "bench/support/picture_quality.h"
#include "bench/support/rounds.h"
#include "libjpeg_compressor.h"
#include "media/jpeg/jpeg_encoder.h"
#include "test_pictures.h"

namespace {

struct Size {
  int width, height;
};
const Size kSizes[] = {{176, 144}, {352, 288}, {720, 576}};
constexpr int kRounds = 11;
constexpr double kSecondsPerRun = 0.025;  // of each encoder in each round

double Megapixels(const Size& s) {
  return s.width * static_cast<double>(s.height) / 1e6;
}

// One encoder under test: encodes the picture once into `file`, false on failure.
struct Encoder {
  const char* name;
  std::function<bool(std::vector<uint8_t>* file)> encode;
};

// Seconds per call of `calls` calls, or nothing when one failed.
std::optional<double> SecondsPerCall(const Encoder& e, int calls, std::vector<uint8_t>* file,
                                     std::string* why) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) {
    if (!e.encode(file)) {
      *why = std::string(e.name) + " failed";
      return std::nullopt;
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

// Child: one table for the libjpeg-turbo this process has (with or without SIMD).
int Measure() {
  const bool turboSimd = std::getenv("JSIMD_FORCENONE") == nullptr;
  bench::LibjpegCompressor libjpeg;
  media::JpegEncoder vectorEncoder, plainEncoder;
  vectorEncoder.Init(100);
  plainEncoder.Init(100);
  plainEncoder.SetVectorCode(media::JpegEncoder::VectorCode::kOff);
  const char* oursName = vectorEncoder.UsesVectorCode() ? "JpegEncoder AVX2" : "JpegEncoder";

  std::printf("\nlibjpeg-turbo %s SIMD code%s\n", turboSimd ? "with" : "without",
              turboSimd ? "" : " (JSIMD_FORCENONE=1)");
  std::printf("%-8s %-20s %8s %9s %11s  %-24s %-24s\n", "size", "encoder", "MP/s", "bytes", "PSNR",
              "speed of ours against it", "speed of ours C++ against it");
  int failures = 0;
  for (const Size& s : kSizes) {
    const media::DecodedPicture picture =
        jpegtest::MakePicture(jpegtest::Content::kPhoto, s.width, s.height);
    auto ourEncode = [&](media::JpegEncoder& encoder) {
      return [&](std::vector<uint8_t>* file) {
        file->resize(picture.SizeBytes() * 2 + 4096);
        size_t length = 0;
        if (encoder.Encode(picture, file->data(), file->size(), &length) != 1) return false;
        file->resize(length);
        return true;
      };
    };
    auto turboEncode = [&](bench::LibjpegCompressor::Dct dct) {
      return [&, dct](std::vector<uint8_t>* file) {
        std::string ignored;
        return libjpeg.Compress(picture, 100, dct, file, &ignored);
      };
    };
    const std::vector<Encoder> encoders = {
        {oursName, ourEncode(vectorEncoder)},
        {"JpegEncoder C++", ourEncode(plainEncoder)},
        {"turbo islow", turboEncode(bench::LibjpegCompressor::Dct::kIslow)},
        {"turbo ifast", turboEncode(bench::LibjpegCompressor::Dct::kIfast)},
    };

    // One file of each for its size and quality; this also warms the caches up.
    std::vector<size_t> bytes;
    std::vector<double> psnr;
    std::string why;
    std::vector<uint8_t> file, decoded;
    bool ok = true;
    for (const Encoder& e : encoders) {
      if (!e.encode(&file) ||
          !bench::DecodeJpegBottomUp(file.data(), file.size(), s.width, s.height, &decoded, &why)) {
        std::fprintf(stderr, "jpeg_bench: %dx%d %s: %s\n", s.width, s.height, e.name,
                     why.empty() ? "encoding failed" : why.c_str());
        ok = false;
        break;
      }
      bench::SquaredError error;
      error.Add(picture.pixels.data(), decoded.data(), decoded.size());
      bytes.push_back(file.size());
      psnr.push_back(error.Psnr());
    }
    if (!ok) {
      ++failures;
      continue;
    }

    const auto probe = SecondsPerCall(encoders[2], 3, &file, &why);
    if (!probe) {
      std::fprintf(stderr, "jpeg_bench: %dx%d: %s\n", s.width, s.height, why.c_str());
      ++failures;
      continue;
    }
    const int calls = std::max(1, static_cast<int>(kSecondsPerRun / *probe));
    std::vector<bench::Side> sides;
    for (const Encoder& e : encoders) {
      sides.push_back([&e, calls, &file](std::string* reason) {
        return SecondsPerCall(e, calls, &file, reason);
      });
    }
    const bench::RoundsResult result = bench::RunInterleaved(kRounds, sides);
    if (!result.failure.empty()) {
      std::fprintf(stderr, "jpeg_bench: %dx%d: %s\n", s.width, s.height, result.failure.c_str());
      ++failures;
      continue;
    }
    char label[32];
    std::snprintf(label, sizeof label, "%dx%d", s.width, s.height);
    for (size_t k = 0; k < encoders.size(); ++k) {
      const bench::Spread seconds = *bench::Summarise(result.measures[k]);
      std::string against, againstPlain;
      if (k >= 2) {
        // Time of it over time of ours in the same round: how many times as fast ours is.
        against = bench::RatioText(*bench::Summarise(bench::RatiosAgainst(result, k, 0)));
        againstPlain = bench::RatioText(*bench::Summarise(bench::RatiosAgainst(result, k, 1)));
      }
      std::printf("%-8s %-20s %8.1f %9zu %11s  %-24s %-24s\n", k == 0 ? label : "",
                  encoders[k].name, Megapixels(s) / seconds.median, bytes[k],
                  bench::PsnrText(psnr[k]).c_str(), against.c_str(), againstPlain.c_str());
    }
    std::fflush(stdout);
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--measure") == 0) return Measure();

  media::JpegEncoder probe;
  probe.Init(100);
  std::printf("JpegEncoder vector code: %s\n",
              probe.UsesVectorCode() ? "AVX2" : "not available (plain C++ in both rows)");
  std::printf(
      "photograph-like picture, quality 100, 4:2:0, one thread; megapixels per second as the\n"
      "median of %d interleaved rounds; \"speed of ours against it\" is its time over ours\n"
      "within each round, median (lowest-highest); PSNR of the file against the source\n",
      kRounds);
  std::fflush(stdout);
  // "/proc/self/exe" read here names this program; the children get its path spelled out.
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    std::fprintf(stderr, "jpeg_bench: cannot find its own program file\n");
    return 1;
  }
  self[n] = 0;
  int failed = 0;
  for (bool simd : {true, false}) {
    bench::ChildOptions options;
    options.argv = {self, "--measure"};
    if (simd) {
      options.unsetEnvironment = {"JSIMD_FORCENONE"};
    } else {
      options.setEnvironment = {"JSIMD_FORCENONE=1"};
    }
    std::string why;
    const auto end = bench::RunChild(options, std::chrono::minutes(5), &why);
    if (!end || !end->Succeeded()) {
      std::fprintf(stderr, "jpeg_bench: the run %s SIMD failed: %s\n", simd ? "with" : "without",
                   end ? end->StatusText().c_str() : why.c_str());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}
