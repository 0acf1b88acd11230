// Streams for the decoding benchmark.
#include "bench_streams.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "bench/support/child_process.h"
#include "sim/camera/test_pattern.h"
#include "sim/camera/xvid_encoder.h"

namespace bench {

size_t BenchStream::Bytes() const {
  size_t n = 0;
  for (const auto& p : pictures) n += p.size();
  return n;
}

std::optional<BenchStream> TestPatternStream(int width, int height, int quantiser, int noise,
                                             int pictures, std::string* why) {
  auto encoder = sim::XvidEncoder::Create(width, height, quantiser, 25);
  if (!encoder) {
    *why = "libxvidcore cannot make an encoder";
    return std::nullopt;
  }
  // `name` stays empty here; decode_bench fills it in before printing.
  BenchStream s;
  s.width = width;
  s.height = height;
  std::vector<uint8_t> picture(static_cast<size_t>(width) * height * 3);
  uint32_t random = 0x12345678;  // xorshift32: the same stream on every run
  for (int i = 0; i < pictures; ++i) {
    sim::DrawTestPattern(picture.data(), width, height, 0, static_cast<uint32_t>(i), "12:34:56");
    if (noise > 0) {
      for (uint8_t& byte : picture) {
        // The state carries on from picture to picture, so the noise changes over time instead of
        // standing still.
        random ^= random << 13;
        random ^= random >> 17;
        random ^= random << 5;
        // With noise 6 the remainder is 0 to 12, which becomes -6 to 6. Each colour byte gets its
        // own value.
        const int v =
            byte + static_cast<int>(random % static_cast<uint32_t>(2 * noise + 1)) - noise;
        // Without the clamp a bright byte would wrap: 250 + 6 would become 0 instead of 255.
        byte = static_cast<uint8_t>(std::clamp(v, 0, 255));
      }
    }
    std::vector<uint8_t> coded =
        encoder->Encode(picture.data(), sim::XvidEncoder::Order::kBottomUp);
    if (coded.empty()) {
      *why = "libxvidcore did not encode picture " + std::to_string(i);
      return std::nullopt;
    }
    s.pictures.push_back(std::move(coded));
  }
  return s;
}

// Looks for the prefix 00 00 01 and remembers whether the current piece already holds a picture. A
// header, a picture and a second picture give two pieces: header with first picture, then the
// second alone. Headers after the last picture are part of no piece of their own, and a stream
// without pictures gives an empty list.
std::vector<std::vector<uint8_t>> SplitPictures(const std::vector<uint8_t>& stream) {
  std::vector<std::vector<uint8_t>> pictures;
  size_t begin = 0;
  bool inPlane = false;
  // Adding to i, not subtracting from the size, keeps streams shorter than 4 bytes from
  // underflowing.
  for (size_t i = 0; i + 3 < stream.size(); ++i) {
    if (stream[i] != 0 || stream[i + 1] != 0 || stream[i + 2] != 1) continue;
    if (inPlane) {
      pictures.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(begin),
                            stream.begin() + static_cast<std::ptrdiff_t>(i));
      begin = i;
      inPlane = false;
    }
    // 0xB6 is the start code of a video object plane. This test comes after the cut above because
    // one start code can both end a picture and begin the next.
    if (stream[i + 3] == 0xB6) inPlane = true;
    i += 2;
  }
  if (inPlane) {
    pictures.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(begin), stream.end());
  }
  return pictures;
}

std::optional<BenchStream> FfmpegStream(int width, int height, int quantiser, int pictures,
                                        const std::string& scratchFolder, std::string* why) {
  // Asked first so that a missing ffmpeg gets a message of its own; decode_bench reports the
  // stream as skipped.
  if (FindProgram("ffmpeg").empty()) {
    *why = "ffmpeg is not installed";
    return std::nullopt;
  }
  const std::string path = scratchFolder + "/testsrc2_" + std::to_string(width) + "x" +
                           std::to_string(height) + "_q" + std::to_string(quantiser) + ".m4v";
  ChildOptions options;
  const std::string source =
      "testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=25";
  options.argv = {"ffmpeg"};
  AppendWords(&options.argv, "-nostdin -loglevel error -y -f lavfi -i");
  options.argv.push_back(source);
  // Without B-pictures (-bf 0) the coded order is the display order, and -g 25 sets the key
  // picture distance.
  AppendWords(&options.argv, "-c:v mpeg4 -g 25 -bf 0 -flags +bitexact -f m4v");
  options.argv.insert(options.argv.end(), {"-frames:v", std::to_string(pictures), "-q:v",
                                           std::to_string(quantiser), path});
  const auto end = RunChild(options, std::chrono::seconds(120), why);
  if (!end) return std::nullopt;
  if (!end->Succeeded()) {
    *why = "ffmpeg failed (" + end->StatusText() + ")";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  BenchStream s;
  s.width = width;
  s.height = height;
  s.pictures = SplitPictures(bytes);
  // This also catches an output file that cannot be read, since it yields no bytes and so no
  // pictures.
  if (s.pictures.size() != static_cast<size_t>(pictures)) {
    *why = "ffmpeg's stream held " + std::to_string(s.pictures.size()) + " pictures, not " +
           std::to_string(pictures);
    return std::nullopt;
  }
  return s;
}

}  // namespace bench
